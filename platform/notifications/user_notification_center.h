#pragma once
// Local notifications: the program asks for permission, adds one-shot requests with a
// time-interval trigger and withdraws pending ones. The system's side (system/notifications.sqlite)
// is shared by every process of the device: the host delivers what falls due, and a request
// added by one process can be withdrawn by another.
//
// The platform calls its completions on a thread of its own choosing; here they run before the
// call returns, which is one of the orders the callers must already accept.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/date.h"

namespace platform::notifications {

enum class UNAuthorizationStatus { notDetermined, denied, authorized };
const char* rawValue(UNAuthorizationStatus status);  // "notDetermined", "denied", "authorized"

struct UNAuthorizationOptions {
  bool alert = false;
  bool sound = false;
  bool badge = false;
};

// An error the notification centre reports; `what()` is the localized description.
class UNError : public std::runtime_error {
 public:
  enum class Code { notificationsNotAllowed, invalidTrigger, unknownRequest };
  UNError(Code code, const std::string& description)
      : std::runtime_error(description), code_(code) {}
  Code code() const { return code_; }

 private:
  Code code_;
};

struct UNMutableNotificationContent {
  std::string title;
  std::string body;
  bool defaultSound = false;  // UNNotificationSound.default
  bool operator==(const UNMutableNotificationContent&) const = default;
};

// Fires once, `timeInterval` seconds after the request was added. The platform refuses an
// interval that is not above zero when the trigger is made (std::invalid_argument here), and a
// repeating one under 60 seconds.
class UNTimeIntervalNotificationTrigger {
 public:
  UNTimeIntervalNotificationTrigger(double timeInterval, bool repeats);
  double timeInterval() const { return timeInterval_; }
  bool repeats() const { return repeats_; }

 private:
  double timeInterval_;
  bool repeats_;
};

struct UNNotificationRequest {
  std::string identifier;
  UNMutableNotificationContent content;
  UNTimeIntervalNotificationTrigger trigger;
};

// A request as the system keeps it: pending until its fire date, then delivered.
struct StoredNotification {
  std::string identifier;
  UNMutableNotificationContent content;
  double timeInterval = 0;
  foundation::Date addedAt;
  foundation::Date fireDate;
  std::optional<foundation::Date> deliveredAt;  // absent while pending
  bool operator==(const StoredNotification&) const = default;
};

class UNUserNotificationCenter {
 public:
  static UNUserNotificationCenter& current();

  // The first request asks the user (the answer the device is set to give, see
  // NotificationSystem::setPromptAnswer) and remembers it; later requests return the stored
  // decision without asking. The completion gets (granted, error); while a prompt waits for
  // the user it runs later, once the user answered.
  void requestAuthorization(
      UNAuthorizationOptions options,
      const std::function<void(bool, const std::optional<UNError>&)>& completion);
  UNAuthorizationStatus authorizationStatus() const;

  // Adds the request, replacing a pending one with the same identifier. Refused (completion
  // with an error, nothing stored) when notifications are not authorized.
  void add(const UNNotificationRequest& request,
           const std::function<void(const std::optional<UNError>&)>& completion = nullptr);
  void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
  void removeAllPendingNotificationRequests();
  void removeAllDeliveredNotifications();

  // Pending requests, by fire date.
  std::vector<StoredNotification> pendingNotificationRequests() const;
  // Delivered notifications, oldest first.
  std::vector<StoredNotification> deliveredNotifications() const;
};

// The system's side, for the host and tests.
class NotificationSystem {
 public:
  // What the user answers when first asked for permission (default: allow), where no one is
  // there to ask.
  static void setPromptAnswer(bool allow);
  static bool promptAnswer();
  // How the program asks its user: the main program installs the system's prompt, which
  // calls `answered` once the user's decision is recorded (at once when it could not ask),
  // and returns without waiting for it. Without one the preset answer decides.
  using Prompter = std::function<void(std::function<void()> answered)>;
  static void setPrompter(Prompter prompter);
  // The user's choice in the system settings; replaces any earlier decision.
  static void setAuthorizationStatus(UNAuthorizationStatus status);
  // Moves every pending request whose fire date is not later than `now` to the delivered list
  // and returns them, oldest fire date first.
  static std::vector<StoredNotification> deliverDueNotifications(foundation::Date now);
};

}  // namespace platform::notifications
