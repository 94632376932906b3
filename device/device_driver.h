#pragma once
// The headless phone for multi-process tests: a fresh temporary device directory with a frozen
// clock, a DeviceHost on it, and the few steps a test takes: launch the app, send inputs,
// wait for frames, advance time. One driver per test process at a time (the device directory
// and the clock are process-wide).
//
//   DeviceDriver phone({.binDir = MURVI_BIN_DIR, .appProgram = "..."});
//   phone.launchApp();
//   phone.waitForText("Count: 0");
//   phone.tap("increment");
//   phone.advance(15 * 60);

#include <filesystem>
#include <optional>
#include <string>

#include "device/device_host.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi::device {

class DeviceDriver {
 public:
  struct Options {
    std::filesystem::path binDir;
    std::string appProgram = "murvi";
    std::string monitorProgram = "MurviDeviceMonitor";
    // Monday 2025-01-06 09:00:00 UTC.
    platform::foundation::Date frozenAt = platform::foundation::Date(757846800);
    bool relaunchAfterCrash = true;
    std::chrono::steady_clock::duration crashWindow = std::chrono::seconds(30);
    // How long the waits below wait at most (real time): a bound for a broken program, not a
    // deadline, since a machine running every test at once may take seconds to draw.
    double timeoutSeconds = 30;
    bool asksUser = false;  // permission prompts wait for answerPrompt() instead of the presets
  };

  explicit DeviceDriver(Options options);
  ~DeviceDriver();
  DeviceDriver(const DeviceDriver&) = delete;
  DeviceDriver& operator=(const DeviceDriver&) = delete;

  const std::filesystem::path& directory() const { return directory_.path(); }
  DeviceHost& host() { return *host_; }

  bool launchApp() { return host_->launchApp(); }
  // The first frame (after the one numbered `after`) that holds `text` in any of its strings.
  std::optional<FrameSnapshot> waitForText(const std::string& text, std::uint64_t after = 0);
  std::optional<FrameSnapshot> waitForNewFrame(std::uint64_t after);
  // An input on a node of the current frame, in platform::ui's input form.
  bool sendInput(const std::string& node, const std::string& action,
                 const platform::foundation::Json& value = nullptr);
  bool tap(const std::string& node) { return sendInput(node, "tap"); }
  TickReport advance(double seconds) { return host_->advanceClock(seconds); }
  TickReport tick() { return host_->tick(); }
  // Kills the running app with `signal`, as a crash would end it.
  bool crashApp(int signal);
  // Waits until the app runs again after a crash with a process other than `previousPid`.
  // False at once when the host stopped relaunching it (it kept crashing): only opening it
  // starts it again.
  bool waitForRelaunch(int previousPid);

 private:
  Options options_;
  platform::foundation::ScopedDeviceDirectory directory_;
  platform::foundation::ScopedFrozenClock clock_;
  std::unique_ptr<DeviceHost> host_;
};

// Whether any string in a view tree contains `text`.
bool treeContainsText(const platform::foundation::Json& tree, const std::string& text);
// The node id of the first node with this accessibility identifier; empty when there is none.
std::string nodeWithIdentifier(const platform::foundation::Json& tree,
                               const std::string& identifier);

}  // namespace murvi::device
