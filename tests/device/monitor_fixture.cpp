// Test fixture, not a product: a device-activity monitor that records each callback, with the
// device clock's time, in monitor-calls.jsonl of the device directory.

#include <fstream>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/device_activity_monitor.h"

namespace screentime = platform::screentime;
using platform::foundation::Clock;
using platform::foundation::DeviceDirectory;
using platform::foundation::Json;

namespace {
class RecordingMonitor : public screentime::DeviceActivityMonitor {
 public:
  void intervalDidStart(const screentime::DeviceActivityName& a) override {
    record("intervalDidStart", a);
  }
  void intervalDidEnd(const screentime::DeviceActivityName& a) override {
    record("intervalDidEnd", a);
  }

 private:
  // Opens the file in append mode for each callback, so earlier lines are kept, and closes it on
  // return, so a line is written out before the next callback runs. dump() without an indent puts
  // no line break in the object, which keeps one record to a line.
  static void record(const char* callback, const screentime::DeviceActivityName& a) {
    std::ofstream out(DeviceDirectory::file("monitor-calls.jsonl"), std::ios::app);
    out << Json{{"callback", callback},
                {"activity", a.rawValue},
                {"now", Clock::now().timeIntervalSinceReferenceDate}}
               .dump()
        << "\n";
  }
};
}  // namespace

int main(int argc, char** argv) {
  // Comes before the monitor runs, since record() looks up its file through DeviceDirectory; what
  // is returned here goes on to the extension runner.
  auto arguments = DeviceDirectory::takeDeviceArgument(argc, argv);
  RecordingMonitor monitor;
  return screentime::runDeviceActivityMonitorExtension(monitor, arguments);
}
