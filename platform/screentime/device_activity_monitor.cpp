#include "platform/screentime/device_activity_monitor.h"

#include <unistd.h>

#include <cstdio>

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

void DeviceActivityMonitor::intervalDidStart(const DeviceActivityName&) {}
void DeviceActivityMonitor::intervalDidEnd(const DeviceActivityName&) {}
void DeviceActivityMonitor::intervalWillStartWarning(const DeviceActivityName&) {}
void DeviceActivityMonitor::intervalWillEndWarning(const DeviceActivityName&) {}

int runDeviceActivityMonitorExtension(DeviceActivityMonitor& monitor,
                                      const std::vector<std::string>& arguments) {
  using foundation::Json;
  // arguments[0] is the program name.
  if (arguments.size() != 3 ||
      (arguments[1] != "intervalDidStart" && arguments[1] != "intervalDidEnd")) {
    std::puts(
        Json{{"error", "usage: --device DIR intervalDidStart|intervalDidEnd NAME"}}.dump().c_str());
    return 2;
  }
  DeviceActivityName name(arguments[2]);
  // Standard output carries the one result line to the system; what the handlers print for
  // the console goes to standard error meanwhile.
  std::fflush(stdout);
  int result = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  if (arguments[1] == "intervalDidStart") {
    monitor.intervalDidStart(name);
  } else {
    monitor.intervalDidEnd(name);
  }
  std::fflush(stdout);
  if (result >= 0) {
    dup2(result, STDOUT_FILENO);
    close(result);
  }
  // The name is the system's and may hold any bytes: what is not UTF-8 is shown replaced.
  std::puts(Json{{"callback", arguments[1]}, {"activity", name.rawValue}}
                .dump(-1, ' ', false, Json::error_handler_t::replace)
                .c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace platform::screentime
