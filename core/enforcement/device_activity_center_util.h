#pragma once
// Registers and removes the device-activity intervals through which the system wakes the
// monitor extension: a profile's daily schedule and the one-shot intervals that end a timer
// session, a break or a pause. The names carry the handler and the profile; a profile has at
// most one interval of each kind, since registering a name first stops the one of that name.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "core/model/shared_data.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date_components.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/device_activity_name.h"

namespace murvi {

class BlockedProfiles;

class DeviceActivityCenterUtil {
 public:
  // What the operations read of a profile; made from the persistent profile or its snapshot.
  struct Profile {
    platform::foundation::UUID id;
    std::optional<platform::foundation::Data> strategyData;
    std::optional<BlockedProfileSchedule> schedule;

    Profile(platform::foundation::UUID profileId, std::optional<platform::foundation::Data> data,
            std::optional<BlockedProfileSchedule> weekly)
        : id(profileId), strategyData(std::move(data)), schedule(std::move(weekly)) {}
    Profile(const BlockedProfiles& profile);              // NOLINT: implicit by design
    Profile(const SharedData::ProfileSnapshot& profile);  // NOLINT
  };

  using IntervalComponents =
      std::pair<platform::foundation::DateComponents, platform::foundation::DateComponents>;

  static constexpr double kFallbackMinutes = 15;

  // Interval names.
  static platform::screentime::DeviceActivityName scheduleActivityName(
      const platform::foundation::UUID& profileId);
  static platform::screentime::DeviceActivityName strategyTimerActivityName(
      const platform::foundation::UUID& profileId);
  static platform::screentime::DeviceActivityName breakActivityName(
      const platform::foundation::UUID& profileId);
  static platform::screentime::DeviceActivityName pauseActivityName(
      const platform::foundation::UUID& profileId);

  // Prints a refusal instead of throwing.
  static void scheduleTimerActivity(const Profile& profile);
  // The same, passing the center's MonitoringError to the caller, so a save can tell the user
  // that the profile's schedule will not start by itself.
  static void registerScheduleTimerActivity(const Profile& profile);
  // Prints a refusal instead of throwing.
  static void startStrategyTimerActivity(const Profile& profile);
  // The same, passing the center's MonitoringError to the caller, so a timer strategy can
  // refuse to start a session whose end would never come.
  static void scheduleStrategyTimerActivity(const Profile& profile);
  // Throws the center's MonitoringError.
  static void startBreakTimerActivity(const Profile& profile, double seconds);
  // Throws the center's MonitoringError.
  static void schedulePauseTimerActivity(const Profile& profile);
  static void startPauseTimerActivity(const Profile& profile);
  static void removeBreakTimerActivity(const Profile& profile);
  static void removePauseTimerActivity(const Profile& profile);
  static void removeScheduleTimerActivity(const Profile& profile);
  static std::optional<platform::screentime::DeviceActivityName> getActiveScheduleTimerActivity(
      const Profile& profile);
  static void stopActivities(
      const std::vector<platform::screentime::DeviceActivityName>& activities,
      platform::screentime::DeviceActivityCenter* center = nullptr);

  // A one-shot interval of `seconds` (at least one) from now: it starts at today's midnight,
  // so monitoring begins inside it, and ends at now + seconds. Both are full dates, so an end
  // past midnight falls on the next day instead of being cut at 23:59:59.
  static IntervalComponents timerIntervalComponents(double seconds);
};

}  // namespace murvi
