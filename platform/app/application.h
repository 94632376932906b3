#pragma once
// The running app as the system sees it: its dynamic home-screen quick actions (at most four
// are kept, as the home screen shows no more), its bundle version, and the requests it makes of
// the system (open an external URL or the app's own settings page, ask for a review). The
// requests go to the host through the sender the main program installs; without one (in
// tests) they are only recorded.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/host_message.h"
#include "platform/app/host_protocol.h"
#include "platform/app/shortcut_item.h"

namespace platform::app {

class Application {
 public:
  static constexpr std::size_t kMaxShortcutItems = 4;
  // The URL that opens this app's page in the Settings app.
  static constexpr const char* kOpenSettingsURLString = "app-settings:";

  static Application& shared();

  using Sender = std::function<void(const protocol::ServiceRequest&)>;
  void setSender(Sender sender) { sender_ = std::move(sender); }
  bool hasSender() const { return static_cast<bool>(sender_); }
  // Where the answers to the host's questions go (an intent's result, the App Shortcuts).
  using ReplySender = std::function<void(const HostMessage&)>;
  void setReplySender(ReplySender sender) { replySender_ = std::move(sender); }

  const std::vector<ShortcutItem>& shortcutItems() const { return shortcutItems_; }
  // Items after the fourth are dropped. The host hears of them as a "shortcutItems" request
  // when they change.
  void setShortcutItems(std::vector<ShortcutItem> items);

  // Whether the window scene is in the foreground and active. The system keeps the scene phase
  // current; a system sheet over the app (the NFC reader's "Ready to Scan") leaves the scene
  // inactive while it shows, whatever the phase says.
  bool isSceneForegroundActive() const;
  void setSceneForegroundActive(bool active) { sceneForegroundActive_ = active; }

  void open(const std::string& url);
  void openSettings() { open(kOpenSettingsURLString); }
  // Asks for the rating prompt in the foreground-active window scene; without one nothing is
  // asked. Whether the prompt shows is the system's decision.
  void requestReview();
  // Asks the system to prompt the user for a permission ("screenTime", "notifications");
  // SystemPrompt waits for the answer.
  void requestAuthorizationPrompt(const std::string& kind);

  // The app's home-screen icon changed (AlternateIcons does the change).
  void iconDidChange(const std::optional<std::string>& alternateIconName);

  // "CFBundleShortVersionString" of the main bundle.
  static std::string bundleShortVersion();

  // Answers a question of the host. Without a reply sender (in tests) it is only recorded.
  void reply(const HostMessage& message);
  template <class M>
  void reply(const M& message) {
    reply(HostMessage::from(message));
  }

  // Every request made so far, in order (tests read it).
  const std::vector<protocol::ServiceRequest>& requests() const { return requests_; }
  // The replies made while no reply sender was set, in order (tests read them).
  const std::vector<HostMessage>& replies() const { return replies_; }
  void reset();

 private:
  void request(protocol::ServiceRequest request);

  Sender sender_;
  ReplySender replySender_;
  bool sceneForegroundActive_ = true;
  std::vector<ShortcutItem> shortcutItems_;
  bool shortcutItemsTold_ = false;
  std::mutex requestsMutex_;  // a prompt may be asked for off the main thread
  std::vector<protocol::ServiceRequest> requests_;
  std::vector<HostMessage> replies_;
};

}  // namespace platform::app
