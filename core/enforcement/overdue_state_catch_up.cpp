#include "core/enforcement/overdue_state_catch_up.h"

#include <algorithm>

#include "core/enforcement/break_timer_activity.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/pause_timer_activity.h"
#include "core/enforcement/schedule_timer_activity.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/enforcement/soft_unblock_grant_timer_activity.h"
#include "core/enforcement/strategy_timer_activity.h"
#include "core/enforcement/timer_activity_util.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::Clock;
using platform::foundation::Date;

namespace {
// The lengths the main program registers its intervals with, when the settings cannot be read.
constexpr double kFallbackTimerSeconds = 15 * 60;
constexpr double kFallbackPauseSeconds = 15 * 60;

bool isScheduleSession(const SharedData::ProfileSnapshot& profile,
                       const SharedData::SessionSnapshot& session) {
  if (!profile.schedule || profile.schedule->days.empty()) return false;
  auto tagged = platform::foundation::UUID::fromString(session.tag);
  return tagged && *tagged == profile.id;
}

// Started by a timer strategy, which registered the interval that ends it; a timer profile
// started by hand or by a link has no timer to end it.
bool isTimerSession(const SharedData::SessionSnapshot& session) {
  return StrategyCatalogue::isTimerStrategyId(session.tag);
}

// The end of the strategy timer registered for this session: a timer start tags its session
// with whatever its road says (an intent's timer start carries the profile's own strategy), so
// the timer itself tells. A timer that ended before the session began was another session's.
std::optional<Date> registeredTimerEnd(const SharedData::ProfileSnapshot& profile,
                                       const SharedData::SessionSnapshot& session) {
  auto schedule = platform::screentime::DeviceActivityCenter().schedule(
      DeviceActivityCenterUtil::strategyTimerActivityName(profile.id));
  if (!schedule) return std::nullopt;
  auto occurrence = schedule->occurrence(session.startTime, Calendar::current());
  if (!occurrence || occurrence->end() <= session.startTime) return std::nullopt;
  return occurrence->end();
}

bool breakOrPauseRuns(const SharedData::SessionSnapshot& s) {
  return (s.breakStartTime && !s.breakEndTime) || (s.pauseStartTime && !s.pauseEndTime);
}

// A one-shot interval whose end was brought about here reports nothing more: its late end
// must not reach a session begun since.
void stopInterval(const platform::screentime::DeviceActivityName& name) {
  DeviceActivityCenterUtil::stopActivities({name});
}
}  // namespace

std::optional<Date> OverdueStateCatchUp::breakEnd(const SharedData::ProfileSnapshot& profile,
                                                  const SharedData::SessionSnapshot& session) {
  if (!session.breakStartTime || session.breakEndTime) return std::nullopt;
  double remaining = static_cast<double>(profile.breakTimeInMinutes) * 60;
  if (profile.allowMultipleBreaks.value_or(false)) {
    remaining = std::max(remaining - session.usedBreakDurationInSeconds.value_or(0), 0.0);
  }
  return session.breakStartTime->addingTimeInterval(remaining);
}

std::optional<Date> OverdueStateCatchUp::pauseEnd(const SharedData::ProfileSnapshot& profile,
                                                  const SharedData::SessionSnapshot& session) {
  if (!session.pauseStartTime || session.pauseEndTime) return std::nullopt;
  double seconds = kFallbackPauseSeconds;
  if (profile.strategyData) {
    if (auto data =
            platform::foundation::decodeFromData<StrategyPauseTimerData>(*profile.strategyData)) {
      seconds = static_cast<double>(data->pauseDurationInMinutes) * 60;
    }
  }
  return session.pauseStartTime->addingTimeInterval(seconds);
}

std::optional<Date> OverdueStateCatchUp::sessionEnd(const SharedData::ProfileSnapshot& profile,
                                                    const SharedData::SessionSnapshot& session) {
  if (isScheduleSession(profile, session)) {
    return profile.schedule->intervalEndDate(session.startTime, Calendar::current());
  }
  if (!isTimerSession(session)) return registeredTimerEnd(profile, session);
  if (!profile.strategyData) return std::nullopt;
  double seconds = kFallbackTimerSeconds;
  if (auto data = platform::foundation::decodeFromData<StrategyTimerData>(*profile.strategyData)) {
    seconds = static_cast<double>(data->durationInMinutes) * 60;
  }
  return session.startTime.addingTimeInterval(seconds);
}

bool OverdueStateCatchUp::run() {
  const Date now = Clock::now();
  const auto previous = SharedData::activeScheduleSession();
  if (!previous) return false;
  // Runs after every wake: one profile's snapshot, not the whole map, keeps a wake's cost flat
  // in the number of profiles.
  const auto found = SharedData::profileSnapshot(previous->blockedProfileId.uuidString());
  if (!found) return false;
  const auto& profile = *found;
  bool changed = false;

  if (auto end = breakEnd(profile, *previous); end && *end <= now) {
    BreakTimerActivity().stop(profile);
    stopInterval(DeviceActivityCenterUtil::breakActivityName(profile.id));
    changed = true;
  }
  if (auto end = pauseEnd(profile, *previous); end && *end <= now) {
    PauseTimerActivity().stop(profile);
    stopInterval(DeviceActivityCenterUtil::pauseActivityName(profile.id));
    changed = true;
  }

  auto session = SharedData::activeScheduleSession();
  if (session && session->id == previous->id) {
    if (auto end = sessionEnd(profile, *session); end && *end <= now) {
      if (isScheduleSession(profile, *session)) {
        ScheduleTimerActivity().endSession(profile, *session, *end);
      } else {
        StrategyTimerActivity().stop(profile);
        stopInterval(DeviceActivityCenterUtil::strategyTimerActivityName(profile.id));
      }
      changed = true;
    }
  }

  // A grant that expired while its interval's end went unreported still lets its app through.
  session = SharedData::activeScheduleSession();
  // A break or pause has lifted every shield on purpose; its own end writes them back.
  if (session && session->id == previous->id && !breakOrPauseRuns(*session) &&
      SoftUnblockGrantStore::isActiveSession(session->id, profile.id)) {
    for (const auto& grant : SoftUnblockGrantStore::grantsForSession(session->id)) {
      if (grant.expiresAt > now) continue;
      auto name = SoftUnblockGrantScheduler::activityName(grant);
      SoftUnblockGrantTimerActivity().stop(profile, name);
      stopInterval(name);
      changed = true;
    }
  }

  if (changed) TimerActivityUtil::syncActiveProfileRecord(previous, profile);
  return changed;
}

}  // namespace murvi
