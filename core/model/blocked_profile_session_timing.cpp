// Session timing: the dates and durations derived from a session and its profile's current
// settings. Nothing is stored or cached; every answer is computed when asked.

#include <algorithm>

#include "core/model/blocked_profile_session.h"
#include "core/model/session_timer.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::foundation::Date;

namespace {
// 900 seconds, used when the profile has strategy data that does not decode as timer data.
constexpr double kFallbackTimerSeconds = 15 * 60;
constexpr std::int64_t kFallbackPauseMinutes = 15;
constexpr std::int64_t kMinHardModeMinutes = 30;
constexpr std::int64_t kMaxHardModeMinutes = 720;
}  // namespace

bool BlockedProfileSession::isScheduleSession() const {
  auto profile = blockedProfile();
  if (!profile) return false;
  auto schedule = profile->schedule();
  if (!schedule || schedule->days.empty()) return false;
  // A scheduled start is recognised by its tag holding the profile's own id. A tag that is not a
  // UUID, such as a strategy id, gives false.
  auto tagged = platform::foundation::UUID::fromString(tag());
  return tagged && *tagged == profile->id();
}

bool BlockedProfileSession::isTimerSession() const {
  // The tag is tried first, so a session started by a timer strategy is still recognised after its
  // profile is gone or has changed strategy.
  if (StrategyCatalogue::isTimerStrategyId(tag())) return true;
  auto profile = blockedProfile();
  return profile &&
         StrategyCatalogue::isTimerStrategyId(profile->blockingStrategyId().value_or(""));
}

std::optional<double> BlockedProfileSession::timerDurationInSeconds() const {
  auto profile = blockedProfile();
  auto data = profile ? profile->strategyData() : std::nullopt;
  if (!data) return std::nullopt;
  auto timer = platform::foundation::decodeFromData<StrategyTimerData>(*data);
  // No data at all gives no duration, while data that cannot be decoded gives the fallback. A
  // stored 25 minutes becomes 1500 seconds.
  return timer ? static_cast<double>(timer->durationInMinutes) * 60 : kFallbackTimerSeconds;
}

std::optional<Date> BlockedProfileSession::scheduleEndDate() const {
  if (!isScheduleSession()) return std::nullopt;
  // The profile can be dereferenced only because isScheduleSession has just found it.
  auto schedule = blockedProfile()->schedule();
  if (!schedule) return std::nullopt;
  return schedule->intervalEndDate(startTime(), platform::foundation::Calendar::current());
}

std::optional<Date> BlockedProfileSession::expectedEndDate() const {
  // The schedule wins over a timer: a scheduled session of a timer profile ends with its interval,
  // and the timer is not consulted.
  if (isScheduleSession()) return scheduleEndDate();
  if (isTimerSession()) {
    auto seconds = timerDurationInSeconds();
    if (!seconds) return std::nullopt;
    return startTime().addingTimeInterval(*seconds);
  }
  return std::nullopt;
}

std::optional<Date> BlockedProfileSession::pauseOrBreakEndDate() const {
  auto profile = blockedProfile();
  // A pause is looked at before a break. Its length is the fallback unless the strategy data
  // decodes as pause data: a pause begun at 10:00 with 5 minutes ends at 10:05.
  if (isPauseActive()) {
    std::int64_t minutes = kFallbackPauseMinutes;
    if (auto data = profile ? profile->strategyData() : std::nullopt) {
      if (auto pause = platform::foundation::decodeFromData<StrategyPauseTimerData>(*data)) {
        minutes = pause->pauseDurationInMinutes;
      }
    }
    return pauseStartTime()->addingTimeInterval(static_cast<double>(minutes) * 60);
  }
  if (breakStartTime() && !breakEndTime()) {
    double remaining = breakAllowanceInSeconds();
    if (profile && profile->allowMultipleBreaks()) {
      // Only what earlier breaks left over remains: an allowance of 900 seconds with 600 used ends
      // this break 300 seconds after its start.
      remaining = std::max(remaining - usedBreakDurationInSeconds(), 0.0);
    }
    return breakStartTime()->addingTimeInterval(remaining);
  }
  return std::nullopt;
}

std::optional<Date> BlockedProfileSession::hardModeUnlockDate() const {
  auto profile = blockedProfile();
  if (!profile || !profile->enableHardMode() || !profile->supportsHardMode()) return std::nullopt;
  // Stored lengths outside the range are pulled in on reading: 10 minutes counts as 30, and 1000
  // as 720.
  auto minutes =
      std::clamp(profile->hardModeDurationInMinutes(), kMinHardModeMinutes, kMaxHardModeMinutes);
  return startTime().addingTimeInterval(static_cast<double>(minutes) * 60);
}

std::optional<Date> BlockedProfileSession::relevantEndDate() const {
  if (isPauseActive() || isBreakActive()) return pauseOrBreakEndDate();
  return expectedEndDate();
}

bool BlockedProfileSession::hasExpired(Date date, double grace) const {
  auto end = relevantEndDate();
  // The limit is inclusive: with an end at 10:00:00 and a grace of 90 seconds, the session has
  // expired from 10:01:30 on. A session without a relevant end never expires.
  return end && end->addingTimeInterval(grace) <= date;
}

bool BlockedProfileSession::isHardModeLocked(Date date) const {
  auto profile = blockedProfile();
  // For a strategy with a pause mode, the lock applies only while a pause is running.
  if (profile && StrategyCatalogue::entryForProfile(profile->blockingStrategyId()).hasPauseMode &&
      !isPauseActive()) {
    return false;
  }
  if (!isActive()) return false;
  auto unlock = hardModeUnlockDate();
  return unlock && date < *unlock;
}

bool BlockedProfileSession::shouldEndExpiredSession(Date date) const {
  if (!hasExpired(date, kStandardExpiryGrace)) return false;
  if (!isActive()) return true;
  auto unlock = hardModeUnlockDate();
  // While hard mode still holds, an expired pause or break is not enough to end the session; the
  // expected end itself must have been reached.
  if (!unlock || !(date < *unlock)) return true;
  auto expected = expectedEndDate();
  return expected && *expected <= date;
}

double BlockedProfileSession::completedBreakDuration(std::optional<Date> breakStart,
                                                     std::optional<Date> breakEnd, double used) {
  if (breakStart && breakEnd) {
    return std::max({used, breakEnd->timeIntervalSince(*breakStart), 0.0});
  }
  return std::max(used, 0.0);
}

double BlockedProfileSession::excludedBreakDuration(Date date) const {
  if (!breakEndTime() && breakStartTime()) {
    auto profile = blockedProfile();
    // usedBreakDuration already includes the running break and the cap, so nothing is added to it
    // here.
    if (profile && profile->allowMultipleBreaks()) return usedBreakDuration(date);
    return isBreakActive() ? std::max(date.timeIntervalSince(*breakStartTime()), 0.0) : 0.0;
  }
  return completedBreakDuration(breakStartTime(), breakEndTime(), usedBreakDurationInSeconds());
}

double BlockedProfileSession::displayTime(Date date, std::optional<double> elapsed) const {
  if (auto end = relevantEndDate()) return SessionTimer{startTime(), end}.seconds(date);
  if (elapsed) return *elapsed;
  // Without an end date the display counts up and leaves breaks out: 3600 seconds since the start
  // with 300 of break show 3300.
  return std::max(date.timeIntervalSince(startTime()) - excludedBreakDuration(date), 0.0);
}

}  // namespace murvi
