/*
 * Schedules one-shot notifications and keeps a dictionary of pending tasks in the standard
 * defaults, which every step reads afresh and writes back whole. A notification the system accepts
 * is added to that dictionary, and a background request is then submitted for the earliest due
 * time. When the request runs, due entries are dropped and the rest lead to a new request. The
 * launch handler has to be registered before a request is submitted.
 */
#include "core/strategies/timers_util.h"

#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/console.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/uuid.h"
#include "platform/notifications/user_notification_center.h"

namespace murvi {

using platform::background::BGProcessingTask;
using platform::background::BGTask;
using platform::background::BGTaskRequest;
using platform::background::BGTaskScheduler;
using platform::foundation::Date;
using platform::foundation::DefaultsValue;
using platform::foundation::UserDefaults;
namespace un = platform::notifications;

namespace {

void storePendingTasks(const TimersUtil::PendingTasks& tasks) {
  UserDefaults::standard().set(TimersUtil::backgroundTaskUserDefaultsKey, DefaultsValue(tasks));
}

// Gives nothing when the entry is not a dictionary, has no time or holds another type there. Such
// an entry is passed over both when the earliest time is sought and when due tasks are run, so it
// stays stored until the list is emptied.
std::optional<Date> executionTime(const DefaultsValue& entry) {
  auto* inner = entry.get<DefaultsValue::Dictionary>();
  if (!inner) return std::nullopt;
  auto it = inner->find(TimersUtil::executionTimeKey);
  if (it == inner->end()) return std::nullopt;
  if (auto* date = it->second.get<Date>()) return *date;
  return std::nullopt;
}

}  // namespace

void TimersUtil::registerBackgroundTask() {
  BGTaskScheduler::shared().registerForTask(
      backgroundProcessingTaskIdentifier, [](const std::shared_ptr<BGTask>& task) {
        // A task of another type is completed as failed at once, so the system is not left waiting
        // for it.
        if (std::dynamic_pointer_cast<BGProcessingTask>(task)) {
          handleBackgroundProcessing(task);
        } else {
          task->setTaskCompleted(false);
        }
      });
}

void TimersUtil::scheduleNotification(
    const std::string& title, const std::string& body, double delay, const std::string& identifier,
    const std::function<void(const NotificationResult&)>& completion) {
  // Calling an empty std::function throws, so the completion is tested first and callers may pass
  // none. It is held by copy because the answer can arrive after this method has returned.
  auto finish = [completion](const NotificationResult& result) {
    if (completion) completion(result);
  };
  auto& center = un::UNUserNotificationCenter::current();
  // The delay counts from now, not from whenever the user answers the prompt below: a notice
  // before a break ends is due at the same moment however long the prompt stayed up.
  const auto due = platform::foundation::Clock::now().addingTimeInterval(delay);
  // The answer may come later, once the user answered the system's prompt.
  center.requestAuthorization(
      {.alert = true, .sound = true, .badge = false},
      [=, &center](bool granted, const std::optional<un::UNError>& error) {
        if (error) {
          platform::foundation::printLine(
              std::string("Error requesting notification authorization: ") + error->what());
          finish(NotificationResult::failure(error->what()));
          return;
        }
        if (!granted) {
          finish(NotificationResult::failure());
          return;
        }
        // Declared outside the try block because the request below needs it. With a delay of 300
        // and a prompt answered after 20 seconds, the trigger gets 280; answered after 300 seconds
        // it gets 0 and is refused.
        std::optional<un::UNTimeIntervalNotificationTrigger> trigger;
        try {
          // A moment that passed while the prompt was up is refused like a delay of zero.
          trigger.emplace(due.timeIntervalSince(platform::foundation::Clock::now()), false);
        } catch (const std::invalid_argument& refused) {
          // The platform would stop the program here; a caller's bad delay must not.
          platform::foundation::printLine(std::string("Error scheduling notification: ") +
                                          refused.what());
          finish(NotificationResult::failure(refused.what()));
          return;
        }
        un::UNNotificationRequest request{identifier, {title, body, true}, *trigger};
        center.add(request, [&](const std::optional<un::UNError>& addError) {
          if (addError) {
            platform::foundation::printLine(std::string("Error scheduling notification: ") +
                                            addError->what());
            finish(NotificationResult::failure(addError->what()));
            return;
          }
          // Recorded only once the notification was accepted, so a refused one leaves no pending
          // task. The fresh UUID gives each call its own entry, even when the notification
          // identifier is reused.
          addBackgroundTask(platform::foundation::UUID().uuidString(), due, identifier);
          finish(NotificationResult::succeeded());
        });
      });
}

void TimersUtil::cancelAllBackgroundTasks() {
  storePendingTasks({});
  BGTaskScheduler::shared().cancel(backgroundProcessingTaskIdentifier);
}

TimersUtil::PendingTasks TimersUtil::loadPendingTasks() {
  auto stored = UserDefaults::standard().object(backgroundTaskUserDefaultsKey);
  if (!stored) return {};
  auto* tasks = stored->get<DefaultsValue::Dictionary>();
  if (!tasks) return {};
  // One malformed entry makes the whole list read as empty. The next addBackgroundTask then stores
  // a list holding just its own entry.
  for (const auto& [key, entry] : *tasks) {
    if (!entry.get<DefaultsValue::Dictionary>()) return {};
  }
  return *tasks;
}

void TimersUtil::addBackgroundTask(const std::string& taskId, Date executionTime,
                                   const std::optional<std::string>& notificationId) {
  auto tasks = loadPendingTasks();
  DefaultsValue::Dictionary entry{{executionTimeKey, DefaultsValue(executionTime)}};
  if (notificationId) entry[notificationIdKey] = DefaultsValue(*notificationId);
  tasks[taskId] = DefaultsValue(std::move(entry));
  // Stored before scheduling, because scheduleBackgroundProcessing reads the list from the
  // defaults again and would otherwise miss the new entry. An entry with the same task identifier
  // is replaced.
  storePendingTasks(tasks);
  scheduleBackgroundProcessing();
}

void TimersUtil::scheduleBackgroundProcessing() {
  auto request = BGTaskRequest::processing(backgroundProcessingTaskIdentifier);
  request.requiresNetworkConnectivity = false;
  request.requiresExternalPower = false;
  std::optional<Date> earliest;
  for (const auto& [key, entry] : loadPendingTasks()) {
    auto time = executionTime(entry);
    // With tasks due at 10:30 and 10:10, the request is set for 10:10; the later one gets its turn
    // when the handler schedules again.
    if (time && (!earliest || *time < *earliest)) earliest = time;
  }
  if (!earliest) return;
  request.earliestBeginDate = earliest;
  try {
    BGTaskScheduler::shared().submit(request);
  } catch (const BGTaskScheduler::Error& error) {
    platform::foundation::printLine(std::string("Could not schedule background task: ") +
                                    error.what());
  }
}

void TimersUtil::handleBackgroundProcessing(const std::shared_ptr<BGTask>& task) {
  auto tasks = loadPendingTasks();
  Date now = platform::foundation::Clock::now();
  std::vector<std::string> ran;
  for (const auto& [key, entry] : tasks) {
    auto time = executionTime(entry);
    // A task due exactly now counts as due. Run at 10:02, tasks for 10:00 and 10:05 split: the
    // first is handled, the second stays for the next request.
    if (!time || *time > now) continue;
    // The dereference needs no test, since executionTime returns a date only for a dictionary.
    const auto& inner = *entry.get<DefaultsValue::Dictionary>();
    if (auto it = inner.find(notificationIdKey); it != inner.end()) {
      if (auto* id = it->second.get<std::string>()) {
        un::UNUserNotificationCenter::current().removePendingNotificationRequests({*id});
      }
    }
    platform::foundation::NotificationCenter::defaultCenter().post(
        backgroundTaskExecutedNotification, {{"taskId", key}});
    // Keys are collected and erased after the loop, because erasing from the dictionary while
    // iterating over it would invalidate the iterator in use.
    ran.push_back(key);
  }
  for (const auto& key : ran) tasks.erase(key);
  storePendingTasks(tasks);
  if (!tasks.empty()) scheduleBackgroundProcessing();
  // Reports success only when at least one task was due; a run that finds nothing to do counts as
  // failed.
  task->setTaskCompleted(!ran.empty());
}

}  // namespace murvi
