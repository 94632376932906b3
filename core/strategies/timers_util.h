#pragma once
// The main program's one-shot local notifications (the session reminder, the notice before a
// break ends) and their bookkeeping: each scheduled notification is written down as a pending
// task with its due time in the standard defaults, and one background processing request stays
// submitted for the earliest of them. When the system runs it, the due tasks are taken off the
// list, their pending notification withdrawn, and "BackgroundTaskExecuted" posted for each.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/background/bg_task_scheduler.h"
#include "platform/foundation/date.h"
#include "platform/foundation/defaults_value.h"

namespace murvi {

struct NotificationResult {
  bool success = false;
  // Why a request failed; absent when the user did not grant permission.
  std::optional<std::string> error;

  static NotificationResult succeeded() { return {true, std::nullopt}; }
  static NotificationResult failure(std::optional<std::string> error = std::nullopt) {
    return {false, std::move(error)};
  }
};

class TimersUtil {
 public:
  static constexpr const char* backgroundProcessingTaskIdentifier =
      "com.murvi.backgroundprocessing";
  static constexpr const char* backgroundTaskUserDefaultsKey = "com.murvi.backgroundtasks";
  static constexpr const char* backgroundTaskExecutedNotification = "BackgroundTaskExecuted";
  static constexpr const char* executionTimeKey = "executionTime";
  static constexpr const char* notificationIdKey = "notificationId";

  // Task identifier -> {"executionTime": date, "notificationId": text (optional)}.
  using PendingTasks = platform::foundation::DefaultsValue::Dictionary;

  // Registers the launch handler; called once at start-up, before any request is submitted.
  static void registerBackgroundTask();

  // Asks for permission (alert and sound), schedules the notification `delay` seconds after
  // the call (not after the permission prompt was answered) and records a pending task for it. The
  // completion reports the outcome. A delay the platform's trigger refuses (not above zero)
  // schedules nothing and reports a failure.
  void scheduleNotification(const std::string& title, const std::string& body, double delay,
                            const std::string& identifier,
                            const std::function<void(const NotificationResult&)>& completion);

  // Empties the pending tasks (the key stays, holding an empty dictionary) and cancels the
  // processing request.
  static void cancelAllBackgroundTasks();
  // A missing key, or a value any of whose entries is not a dictionary, reads as empty.
  static PendingTasks loadPendingTasks();
  static void addBackgroundTask(const std::string& taskId, platform::foundation::Date executionTime,
                                const std::optional<std::string>& notificationId);
  // Submits the processing request for the earliest due time; nothing when no entry has one.
  static void scheduleBackgroundProcessing();
  static void handleBackgroundProcessing(const std::shared_ptr<platform::background::BGTask>& task);
};

}  // namespace murvi
