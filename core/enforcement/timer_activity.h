#pragma once
// The interface of the five interval handlers. Each handler serves the intervals whose name
// begins with its `id` (a bare profile UUID is a schedule) and reacts to their start and end
// on the app-group snapshots and the restriction store. A handler is made for one report.

#include <string>

#include "core/enforcement/app_blocker_util.h"
#include "core/model/shared_data.h"
#include "platform/foundation/log.h"
#include "platform/screentime/device_activity_name.h"

namespace murvi {

class TimerActivity {
 public:
  virtual ~TimerActivity() = default;

  // The handler's identifier, the prefix of its interval names.
  virtual std::string id() const = 0;
  virtual void start(const SharedData::ProfileSnapshot& profile) = 0;
  virtual void stop(const SharedData::ProfileSnapshot& profile) = 0;
  virtual void start(const SharedData::ProfileSnapshot& profile,
                     const platform::screentime::DeviceActivityName&) {
    start(profile);
  }
  virtual void stop(const SharedData::ProfileSnapshot& profile,
                    const platform::screentime::DeviceActivityName&) {
    stop(profile);
  }
  // The profile identifier a name carries: the text after the first colon, or the whole name
  // when it does not split into exactly two pieces.
  virtual std::string profileId(const platform::screentime::DeviceActivityName& name) const;

  AppBlockerUtil appBlocker;

 protected:
  // "Start ... for %s" with the profile's UUID text in place of each %s.
  static std::string format(const std::string& message, const std::string& argument);
  // The running session, when it belongs to the profile; `other` tells whether one of another
  // profile runs instead.
  static std::optional<SharedData::SessionSnapshot> runningSession(
      const SharedData::ProfileSnapshot& profile, bool& other);
};

// The four handlers the main program names intervals for log under this subsystem, each with
// its `id` as category.
inline constexpr const char* kMonitorLogSubsystem = "com.murvi.monitor";
// The product's own log subsystem, used by the temporary-access handler.
inline constexpr const char* kProductLogSubsystem = "com.murvi";

}  // namespace murvi
