/*
 * Registers and removes the monitored intervals of a profile: its schedule, strategy timer, break
 * and pause. Each kind has its own activity name built from the profile's id, and starting one
 * goes through replace, which stops that name before registering it, so a new interval takes the
 * place of the old one of its kind. The three timers are one-shot intervals from
 * timerIntervalComponents; the schedule supplies its own. Schedule, strategy timer and pause each
 * come in two forms, one that lets MonitoringError through and one that prints it; the break has
 * only the first.
 */
#include "core/enforcement/device_activity_center_util.h"

#include <algorithm>

#include "core/enforcement/break_timer_activity.h"
#include "core/enforcement/pause_timer_activity.h"
#include "core/enforcement/strategy_timer_activity.h"
#include "core/model/blocked_profiles.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/console.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Clock;
using platform::foundation::DateComponents;
using platform::foundation::UUID;
using platform::screentime::description;
using platform::screentime::DeviceActivityCenter;
using platform::screentime::DeviceActivityName;
using platform::screentime::DeviceActivitySchedule;

namespace {
// Gives names such as "BreakScheduleActivity:" followed by the profile's UUID, so the timers of
// one profile can be registered side by side and stopped separately.
DeviceActivityName prefixed(const char* handlerId, const UUID& profileId) {
  return DeviceActivityName(std::string(handlerId) + ":" + profileId.uuidString());
}

// The false makes the interval non-repeating, and the nullopt leaves it without a warning time.
DeviceActivitySchedule oneShot(const DeviceActivityCenterUtil::IntervalComponents& components) {
  return DeviceActivitySchedule{components.first, components.second, false, std::nullopt};
}

// Stops `name`, then registers it anew: a failure leaves the profile without that interval.
void replace(const DeviceActivityName& name, const DeviceActivitySchedule& schedule) {
  // The same center serves the stop and the start. A MonitoringError from startMonitoring passes
  // to the caller, after the old interval is already gone.
  DeviceActivityCenter center;
  DeviceActivityCenterUtil::stopActivities({name}, &center);
  center.startMonitoring(name, schedule, {});
}

// Missing data and data that does not decode both fall back to kFallbackMinutes. A stored pause of
// 5 minutes gives 300 seconds.
double pauseSeconds(const DeviceActivityCenterUtil::Profile& profile) {
  double minutes = DeviceActivityCenterUtil::kFallbackMinutes;
  if (profile.strategyData) {
    if (auto data =
            platform::foundation::decodeFromData<StrategyPauseTimerData>(*profile.strategyData)) {
      minutes = static_cast<double>(data->pauseDurationInMinutes);
    }
  }
  return minutes * 60;
}
}  // namespace

DeviceActivityCenterUtil::Profile::Profile(const BlockedProfiles& profile)
    : Profile(profile.id(), profile.strategyData(), profile.schedule()) {}

DeviceActivityCenterUtil::Profile::Profile(const SharedData::ProfileSnapshot& profile)
    : Profile(profile.id, profile.strategyData, profile.schedule) {}

// The schedule uses the bare UUID with no prefix, which keeps it distinct from the prefixed timer
// names. Registration, removal and lookup all build the name here, so they must keep agreeing on
// it.
DeviceActivityName DeviceActivityCenterUtil::scheduleActivityName(const UUID& profileId) {
  return DeviceActivityName(profileId.uuidString());
}
DeviceActivityName DeviceActivityCenterUtil::strategyTimerActivityName(const UUID& profileId) {
  return prefixed(StrategyTimerActivity::kId, profileId);
}
DeviceActivityName DeviceActivityCenterUtil::breakActivityName(const UUID& profileId) {
  return prefixed(BreakTimerActivity::kId, profileId);
}
DeviceActivityName DeviceActivityCenterUtil::pauseActivityName(const UUID& profileId) {
  return prefixed(PauseTimerActivity::kId, profileId);
}

// For callers that cannot act on a failure: the error is printed and goes no further, so a normal
// return does not prove that the schedule is registered.
void DeviceActivityCenterUtil::scheduleTimerActivity(const Profile& profile) {
  try {
    registerScheduleTimerActivity(profile);
  } catch (const DeviceActivityCenter::MonitoringError& e) {
    platform::foundation::printLine(std::string("Failed to start monitoring: ") + e.what());
  }
}

void DeviceActivityCenterUtil::registerScheduleTimerActivity(const Profile& profile) {
  // No schedule at all leaves any registered activity as it is, while a schedule with no days,
  // below, stops it.
  if (!profile.schedule) return;
  auto name = scheduleActivityName(profile.id);
  if (profile.schedule->days.empty()) {
    stopActivities({name});
    return;
  }
  const auto schedule = profile.schedule->deviceActivitySchedule();
  replace(name, schedule);
  platform::foundation::printLine("Scheduled restrictions from " +
                                  description(schedule.intervalStart) + " to " +
                                  description(schedule.intervalEnd) + " daily");
}

void DeviceActivityCenterUtil::startStrategyTimerActivity(const Profile& profile) {
  try {
    scheduleStrategyTimerActivity(profile);
  } catch (const DeviceActivityCenter::MonitoringError& e) {
    platform::foundation::printLine(std::string("Failed to start strategy timer activity: ") +
                                    e.what());
  }
}

// Lets MonitoringError through to callers that must know whether the timer was registered.
void DeviceActivityCenterUtil::scheduleStrategyTimerActivity(const Profile& profile) {
  // Without strategy data no timer is registered, and one registered earlier stays. The pause
  // differs here: it falls back to the default length.
  if (!profile.strategyData) {
    platform::foundation::printLine("No strategy data found for profile: " +
                                    profile.id.uuidString());
    return;
  }
  double minutes = kFallbackMinutes;
  // Data that is present but does not decode still gets a timer, of kFallbackMinutes.
  if (auto data = platform::foundation::decodeFromData<StrategyTimerData>(*profile.strategyData)) {
    minutes = static_cast<double>(data->durationInMinutes);
  }
  auto components = timerIntervalComponents(minutes * 60);
  replace(strategyTimerActivityName(profile.id), oneShot(components));
  platform::foundation::printLine("Scheduled strategy timer activity from " +
                                  description(components.first) + " to " +
                                  description(components.second) + " daily");
}

// The caller gives the length in seconds and has to handle MonitoringError, as nothing is caught
// here.
void DeviceActivityCenterUtil::startBreakTimerActivity(const Profile& profile, double seconds) {
  replace(breakActivityName(profile.id), oneShot(timerIntervalComponents(seconds)));
}

void DeviceActivityCenterUtil::schedulePauseTimerActivity(const Profile& profile) {
  auto components = timerIntervalComponents(pauseSeconds(profile));
  replace(pauseActivityName(profile.id), oneShot(components));
  platform::foundation::printLine("Scheduled pause timer activity from " +
                                  description(components.first) + " to " +
                                  description(components.second));
}

void DeviceActivityCenterUtil::startPauseTimerActivity(const Profile& profile) {
  try {
    schedulePauseTimerActivity(profile);
  } catch (const DeviceActivityCenter::MonitoringError& e) {
    platform::foundation::printLine(std::string("Failed to start pause timer activity: ") +
                                    e.what());
  }
}

void DeviceActivityCenterUtil::removeBreakTimerActivity(const Profile& profile) {
  stopActivities({breakActivityName(profile.id)});
}

void DeviceActivityCenterUtil::removePauseTimerActivity(const Profile& profile) {
  stopActivities({pauseActivityName(profile.id)});
}

void DeviceActivityCenterUtil::removeScheduleTimerActivity(const Profile& profile) {
  stopActivities({scheduleActivityName(profile.id)});
}

// Looks for the name among the activities the center monitors. A result means that the schedule is
// registered, not that its window is open now.
std::optional<DeviceActivityName> DeviceActivityCenterUtil::getActiveScheduleTimerActivity(
    const Profile& profile) {
  auto name = scheduleActivityName(profile.id);
  for (const auto& activity : DeviceActivityCenter().activities()) {
    if (activity == name) return activity;
  }
  return std::nullopt;
}

// Uses the caller's center if one is given and a local one otherwise. An empty list returns before
// any center is asked to stop anything.
void DeviceActivityCenterUtil::stopActivities(const std::vector<DeviceActivityName>& activities,
                                              DeviceActivityCenter* center) {
  if (activities.empty()) {
    platform::foundation::printLine("No activities to stop");
    return;
  }
  DeviceActivityCenter own;
  (center ? *center : own).stopMonitoring(activities);
}

// The interval opens at the start of today, not now, so it is already under way when registered
// and only its end carries the length. A 25-minute timer set at 10:00 runs from 00:00 to 10:25.
DeviceActivityCenterUtil::IntervalComponents DeviceActivityCenterUtil::timerIntervalComponents(
    double seconds) {
  // The date parts matter past midnight: 25 minutes from 23:50 end at 00:15 on the next day, which
  // hour and minute alone could not tell from 00:15 today.
  static const std::set<CalendarComponent> kFullDate = {
      CalendarComponent::year, CalendarComponent::month,  CalendarComponent::day,
      CalendarComponent::hour, CalendarComponent::minute, CalendarComponent::second};
  auto now = Clock::now();
  auto calendar = Calendar::current();
  // Zero or negative lengths count as one second, so the end always lies after now.
  auto target = now.addingTimeInterval(std::max(seconds, 1.0));
  return {calendar.dateComponents(kFullDate, calendar.startOfDay(now)),
          calendar.dateComponents(kFullDate, target)};
}

}  // namespace murvi
