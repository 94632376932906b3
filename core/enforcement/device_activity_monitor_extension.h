#pragma once
// The monitor extension's principal class: the system calls it when an interval starts or
// ends; it logs the callback and hands the interval to the dispatcher, where all work happens.

#include "core/enforcement/app_blocker_util.h"
#include "platform/screentime/device_activity_monitor.h"

namespace murvi {

class DeviceActivityMonitorExtension : public platform::screentime::DeviceActivityMonitor {
 public:
  DeviceActivityMonitorExtension() = default;

  void intervalDidStart(const platform::screentime::DeviceActivityName& activity) override;
  void intervalDidEnd(const platform::screentime::DeviceActivityName& activity) override;

  // Not used by the callbacks: each handler works through its own adapter.
  AppBlockerUtil appBlocker;
};

}  // namespace murvi
