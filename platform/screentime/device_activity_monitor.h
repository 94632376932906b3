#pragma once
// The base class of a device-activity monitor extension: the system creates the extension's
// monitor and calls it when one of the program's monitored intervals starts or ends. The base
// implementations do nothing; an extension overrides what it handles.

#include <string>
#include <vector>

#include "platform/screentime/device_activity_name.h"

namespace platform::screentime {

class DeviceActivityMonitor {
 public:
  virtual ~DeviceActivityMonitor() = default;

  virtual void intervalDidStart(const DeviceActivityName& activity);
  virtual void intervalDidEnd(const DeviceActivityName& activity);
  virtual void intervalWillStartWarning(const DeviceActivityName& activity);
  virtual void intervalWillEndWarning(const DeviceActivityName& activity);
};

// The extension process's entry: takes `intervalDidStart|intervalDidEnd NAME` (the device
// argument already taken out), calls the monitor, prints one JSON line
// ({"callback":..., "activity":...}) and returns the exit status. Anything else is a usage
// error (status 2, {"error": ...}).
int runDeviceActivityMonitorExtension(DeviceActivityMonitor& monitor,
                                      const std::vector<std::string>& arguments);

}  // namespace platform::screentime
