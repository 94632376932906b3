#pragma once
// The program's handle on the system's device-activity monitoring: registers named intervals
// that the system runs and reports to the monitor extension, stops them, and lists them.
// Registrations from every process of a device land in the one registry.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/screentime/device_activity_name.h"
#include "platform/screentime/device_activity_schedule.h"

namespace platform::screentime {

class DeviceActivityCenter {
 public:
  // The platform's refusals. `what()` is the localized description.
  class MonitoringError : public std::runtime_error {
   public:
    enum class Code { excessiveActivities, intervalTooShort, invalidDateComponents };
    explicit MonitoringError(Code code);
    Code code() const { return code_; }

   private:
    Code code_;
  };

  // The platform refuses an interval shorter than 15 minutes, and more than 20 activities
  // monitored at once by one program.
  static constexpr double kMinimumIntervalSeconds = 15 * 60;
  static constexpr std::size_t kMaximumActivities = 20;

  // Registers (or replaces) the interval of that name. Throws MonitoringError.
  void startMonitoring(const DeviceActivityName& activity, const DeviceActivitySchedule& schedule,
                       const DeviceActivityEvents& events = {});
  // Stops the listed intervals without reporting their end; names not monitored are ignored.
  // As on the platform, an empty list stops every interval.
  void stopMonitoring(const std::vector<DeviceActivityName>& activities = {});

  // The monitored intervals' names, in registration order.
  std::vector<DeviceActivityName> activities() const;
  std::optional<DeviceActivitySchedule> schedule(const DeviceActivityName& activity) const;
  DeviceActivityEvents events(const DeviceActivityName& activity) const;
};

}  // namespace platform::screentime
