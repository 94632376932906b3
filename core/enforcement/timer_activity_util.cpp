/*
 * Routes an interval report: the name picks a handler, the handler gives the profile identifier,
 * and the profile's snapshot goes to the handler's start or stop. The running session is read
 * before the handler acts and again afterwards, and a difference between the two readings is what
 * leads to a new companion record. Nothing is kept here between reports.
 */
#include "core/enforcement/timer_activity_util.h"

#include "core/enforcement/break_timer_activity.h"
#include "core/enforcement/pause_timer_activity.h"
#include "core/enforcement/schedule_timer_activity.h"
#include "core/enforcement/soft_unblock_grant_timer_activity.h"
#include "core/enforcement/split_text.h"
#include "core/enforcement/strategy_timer_activity.h"
#include "core/model/active_profile_sync_record.h"

namespace murvi {

using platform::screentime::DeviceActivityName;

namespace {

enum class Edge { start, stop };

void report(const DeviceActivityName& activity, Edge edge) {
  auto [handlerId, ignored] = TimerActivityUtil::parseActivityName(activity);
  auto handler = TimerActivityUtil::timerActivity(handlerId);
  if (!handler) return;
  // The identifier comes from the handler and not from the parsed pair, because profileId is
  // virtual and a handler can read its own name format.
  const auto found = SharedData::profileSnapshot(handler->profileId(activity));
  if (!found) return;
  const auto& profile = *found;
  // Has to be read before the handler runs: taken afterwards it would match the current session,
  // and the sync step would see no change.
  auto previous = SharedData::activeScheduleSession();
  if (edge == Edge::start) {
    handler->start(profile, activity);
  } else {
    handler->stop(profile, activity);
  }
  TimerActivityUtil::syncActiveProfileRecord(previous, profile);
}

// The profile a session belongs to: `profile` itself, or its snapshot in the app group.
std::optional<SharedData::ProfileSnapshot> profileOf(
    const std::optional<SharedData::SessionSnapshot>& session,
    const SharedData::ProfileSnapshot& profile) {
  if (!session) return std::nullopt;
  if (session->blockedProfileId == profile.id) return profile;
  return SharedData::profileSnapshot(session->blockedProfileId.uuidString());
}

}  // namespace

void TimerActivityUtil::startTimerActivity(const DeviceActivityName& activity) {
  report(activity, Edge::start);
}

void TimerActivityUtil::stopTimerActivity(const DeviceActivityName& activity) {
  report(activity, Edge::stop);
}

std::pair<std::string, std::string> TimerActivityUtil::parseActivityName(
    const DeviceActivityName& activity) {
  // Only two non-empty pieces name a handler. A bare UUID, and also "X:" or ":X", goes whole to
  // the schedule handler.
  auto pieces = splitText(activity.rawValue, ':', 1);
  if (pieces.size() == 2) return {pieces[0], pieces[1]};
  return {ScheduleTimerActivity::kId, activity.rawValue};
}

std::unique_ptr<TimerActivity> TimerActivityUtil::timerActivity(const std::string& handlerId) {
  if (handlerId == ScheduleTimerActivity::kId) return std::make_unique<ScheduleTimerActivity>();
  if (handlerId == BreakTimerActivity::kId) return std::make_unique<BreakTimerActivity>();
  if (handlerId == StrategyTimerActivity::kId) return std::make_unique<StrategyTimerActivity>();
  if (handlerId == PauseTimerActivity::kId) return std::make_unique<PauseTimerActivity>();
  if (handlerId == SoftUnblockGrantTimerActivity::kId)
    return std::make_unique<SoftUnblockGrantTimerActivity>();
  return nullptr;
}

void TimerActivityUtil::syncActiveProfileRecord(
    const std::optional<SharedData::SessionSnapshot>& previousSession,
    const SharedData::ProfileSnapshot& profile) {
  auto current = SharedData::activeScheduleSession();
  if (current == previousSession) return;
  auto currentProfile = profileOf(current, profile);
  // A session runs but its profile has no snapshot, so its sync setting is unknown and the last
  // record is left in place.
  if (current && !currentProfile) return;
  if (currentProfile && currentProfile->enableMacSync.value_or(false)) {
    ActiveProfileSyncRecord::publish(current, currentProfile);
    return;
  }
  // Reached when nothing runs or the running profile does not sync. If the previous profile did,
  // its record must be replaced, and publish turns this pair into an inactive one.
  auto previousProfile = profileOf(previousSession, profile);
  if (previousProfile && previousProfile->enableMacSync.value_or(false)) {
    ActiveProfileSyncRecord::publish(current, currentProfile);
  }
}

}  // namespace murvi
