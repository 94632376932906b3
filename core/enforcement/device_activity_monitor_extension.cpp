/*
 * Passes each interval boundary the system reports to TimerActivityUtil, which gets the activity's
 * name, and then runs OverdueStateCatchUp. The reported boundary goes first, so the catch-up
 * judges the session as that boundary left it.
 */
#include "core/enforcement/device_activity_monitor_extension.h"

#include "core/enforcement/overdue_state_catch_up.h"
#include "core/enforcement/timer_activity.h"
#include "core/enforcement/timer_activity_util.h"
#include "platform/foundation/log.h"

namespace murvi {

namespace {
const platform::foundation::Logger& monitorLog() {
  static const platform::foundation::Logger logger(kMonitorLogSubsystem, "DeviceActivity");
  return logger;
}
}  // namespace

void DeviceActivityMonitorExtension::intervalDidStart(
    const platform::screentime::DeviceActivityName& activity) {
  DeviceActivityMonitor::intervalDidStart(activity);
  monitorLog().info("intervalDidStart for activity: " + activity.rawValue);
  TimerActivityUtil::startTimerActivity(activity);
  // A start can wake the monitor while an earlier end is still owed, such as an expired grant's.
  OverdueStateCatchUp::run();
}

void DeviceActivityMonitorExtension::intervalDidEnd(
    const platform::screentime::DeviceActivityName& activity) {
  DeviceActivityMonitor::intervalDidEnd(activity);
  monitorLog().info("intervalDidEnd for activity: " + activity.rawValue);
  TimerActivityUtil::stopTimerActivity(activity);
  // Whatever woke the monitor, what another boundary left undone is brought up to the clock.
  OverdueStateCatchUp::run();
}

}  // namespace murvi
