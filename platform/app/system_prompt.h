#pragma once
// The system's permission prompts (Screen Time, notifications), and its purchase sheet. Under a
// host the program asks the host, which shows the phone's own prompt over the program's screen (or,
// with no one to ask, answers as the device is set to), records the user's decision in the device
// directory, and the program goes on with that decision, as a program awaiting the prompt does.
// Without a host (tests) nothing is asked.

#include <functional>
#include <string>

namespace platform::app {

class SystemPrompt {
 public:
  static constexpr const char* kScreenTime = "screenTime";
  static constexpr const char* kNotifications = "notifications";
  // Not a permission, but asked and answered the same way: the store's purchase sheet.
  static constexpr const char* kPurchase = "purchase";

  // Asks for the permission `kind` and waits until `decided` reads a decision. False when
  // there is no host to ask (the caller then decides as the device is set to).
  static bool ask(const std::string& kind, const std::function<bool()>& decided);
  // Asks for the permission `kind` without holding up the program, as the phone's own
  // requests do: `then` runs on the main run loop once `decided` reads a decision (at once
  // when there is no host to ask).
  static void askThen(const std::string& kind, std::function<bool()> decided,
                      std::function<void()> then);
  // What a main program installs as the notification centre's prompter: the notification
  // permission asked as above, answered once the user's decision is recorded.
  static void installNotificationPrompt();
  // What a main program installs as the store's confirmation: the system's purchase sheet,
  // asked as above, whose answer goes on with the purchase or cancels it.
  static void installPurchasePrompt();
};

}  // namespace platform::app
