#pragma once
// The system's side of device-activity monitoring, run by the device host (and by tests): from
// the registry and the device clock it finds the interval boundaries that are due and reports
// each to the monitor extension by running it as a process
// (`MurviDeviceMonitor --device DIR intervalDidStart|intervalDidEnd NAME`), one at a time per
// device.
//
// What it models of the platform:
// - monitoring that begins inside an interval reports its start at once;
// - a repeating schedule runs daily; a window whose end is at or before its start ends the
//   next day;
// - a one-shot interval is reported once (start, then end) and then dropped;
// - a stopped interval reports nothing more, not even its end;
// - boundaries that fell due while no host ran are reported when one runs again: the end of a
//   started interval, and the start of the interval now running. A repeating window that began
//   and ended entirely while nobody ran is skipped; a one-shot interval still gets both.
// - a boundary counts as reported once the monitor has run through it (exit status 0): one the
//   monitor did not complete (killed, crashed) is reported again on the next call, so each is
//   reported at least once, and the handlers must be safe to run twice;
// - a monitor that runs past its time limit is ended by the system (SIGKILL, with whatever it
//   started), and its boundary counts as not completed.
// What was delivered is kept in the registry, so a restarted host goes on where the last left.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/screentime/device_activity_registry.h"

namespace platform::screentime {

class DeviceActivityRuntime {
 public:
  struct Delivery {
    DeviceActivityName activity;
    std::string callback;  // "intervalDidStart" or "intervalDidEnd"
    foundation::Date boundary;
    int exitStatus = 0;  // the monitor's exit status; -1 when it could not be run
    std::string output;  // what the monitor printed on standard output
    bool operator==(const Delivery&) const = default;
  };

  // How long the system lets one run of the monitor take.
  static constexpr std::chrono::milliseconds kMonitorTimeLimit{30000};

  explicit DeviceActivityRuntime(std::filesystem::path monitorExecutable,
                                 std::chrono::milliseconds timeLimit = kMonitorTimeLimit);

  // Reports every boundary due at the device clock's now, earliest first (an end before a
  // start at the same moment), and returns them in that order. After a boundary the monitor
  // did not complete, that activity's later boundaries wait for the next call.
  std::vector<Delivery> deliverDue();
  // The earliest boundary still ahead, for the host's timer.
  std::optional<foundation::Date> nextBoundary() const;

 private:
  Delivery run(const DeviceActivityName& activity, const char* callback, foundation::Date boundary);

  std::filesystem::path monitorExecutable_;
  std::chrono::milliseconds timeLimit_;
};

}  // namespace platform::screentime
