// MurviDeviceMonitor: the device-activity monitor extension. The system runs it once per
// interval boundary: `MurviDeviceMonitor --device DIR intervalDidStart|intervalDidEnd NAME`.
// It prints one JSON result line and exits.

#include "core/enforcement/device_activity_monitor_extension.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/sqlite_footprint.h"
#include "platform/screentime/device_activity_monitor.h"

int main(int argc, char** argv) {
  // A damaged file or an unusable device ends the program with the reason, not an abort.
  platform::foundation::runOneShotProgram("MurviDeviceMonitor", [&] {
    // One wake: a few statements, then exit.
    platform::foundation::useSmallSqliteFootprint();
    // The device this process belongs to.
    auto arguments = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    if (platform::foundation::answersHelp(
            arguments,
            "usage: MurviDeviceMonitor [--device DIR] intervalDidStart|intervalDidEnd NAME")) {
      return 0;
    }

    // The principal class, handed the one callback the system asked for.
    murvi::DeviceActivityMonitorExtension monitor;
    return platform::screentime::runDeviceActivityMonitorExtension(monitor, arguments);
  });
}
