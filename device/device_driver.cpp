/*
 * Turns a test's steps into calls on one DeviceHost and waits for their outcome. Inputs go out
 * through the host's deliver; what the app draws comes back as numbered frames, which the waits
 * filter by sequence and text. The tree searches at the end are plain recursive walks that hold no
 * state.
 */
#include "device/device_driver.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/app/host_protocol.h"

namespace murvi::device {

using platform::foundation::Json;

DeviceDriver::DeviceDriver(Options options)
    : options_(std::move(options)), clock_(options_.frozenAt) {
  // The host reads the current device directory as it is constructed, so it is made here, after
  // the directory and clock members.
  DeviceHostOptions hostOptions;
  hostOptions.binDir = options_.binDir;
  hostOptions.appProgram = options_.appProgram;
  hostOptions.monitorProgram = options_.monitorProgram;
  hostOptions.relaunchAfterCrash = options_.relaunchAfterCrash;
  hostOptions.crashWindow = options_.crashWindow;
  hostOptions.asksUser = options_.asksUser;
  host_ = std::make_unique<DeviceHost>(std::move(hostOptions));
}

// Ending the host joins its supervisor thread and quits the app while the directory and frozen
// clock still exist.
DeviceDriver::~DeviceDriver() { host_.reset(); }

std::optional<FrameSnapshot> DeviceDriver::waitForText(const std::string& text,
                                                       std::uint64_t after) {
  // Only the latest frame is tested, so text that a newer frame has already replaced is missed.
  return host_->waitForFrame(
      [&](const FrameSnapshot& f) { return f.sequence > after && treeContainsText(f.tree, text); },
      options_.timeoutSeconds);
}

std::optional<FrameSnapshot> DeviceDriver::waitForNewFrame(std::uint64_t after) {
  // A redraw of an unchanged screen also raises the sequence: after 3, an identical frame 4 ends
  // this wait.
  return host_->waitForFrame([&](const FrameSnapshot& f) { return f.sequence > after; },
                             options_.timeoutSeconds);
}

bool DeviceDriver::sendInput(const std::string& node, const std::string& action,
                             const Json& value) {
  Json input = {{"node", node}, {"action", action}};
  if (!value.is_null()) input["value"] = value;
  // Delivering launches the app or brings it to the foreground if needed; true means the message
  // was sent, not handled.
  return host_->deliver(platform::app::protocol::UIInput{input});
}

bool DeviceDriver::crashApp(int signal) {
  auto pid = host_->appPid();
  if (!pid) return false;
  return ::kill(*pid, signal) == 0;
}

bool DeviceDriver::waitForRelaunch(int previousPid) {
  auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.timeoutSeconds);
  while (std::chrono::steady_clock::now() < until) {
    auto pid = host_->appPid();
    // The old pid can still show until the supervisor reaps the crashed process.
    if (pid && *pid != previousPid) return true;
    if (host_->stoppedReason()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool treeContainsText(const Json& tree, const std::string& text) {
  if (tree.is_string()) return tree.get_ref<const std::string&>().find(text) != std::string::npos;
  if (tree.is_object() || tree.is_array()) {
    // Iterating an object yields its values, so key names never match.
    for (const auto& item : tree) {
      if (treeContainsText(item, text)) return true;
    }
  }
  return false;
}

// Nodes sit in children, and also in what modifiers and presentations carry (a menu's items,
// a safe-area inset, a sheet), so every nested value is searched.
std::string nodeWithIdentifier(const Json& tree, const std::string& identifier) {
  // A match without a string id does not end the search; its nested values are still tried.
  if (tree.is_object() && tree.value("identifier", "") == identifier && tree.contains("id") &&
      tree["id"].is_string()) {
    return tree["id"].get<std::string>();
  }
  if (!tree.is_object() && !tree.is_array()) return "";
  for (const auto& value : tree) {
    auto id = nodeWithIdentifier(value, identifier);
    if (!id.empty()) return id;
  }
  return "";
}

}  // namespace murvi::device
