/*
 * Exercises the stored list of background tasks and the notifications tied to them, on a temporary
 * device with a frozen clock. Adding a task stores it and requests a background run for the
 * earliest due time; a run posts and removes the due tasks, withdraws their notifications and
 * requests another run for what is left. Scheduling a notification creates both the pending
 * notification and its task. The fixture records posted task ids, and its helpers read the pending
 * request, perform a run or schedule a notification.
 */
#include "core/strategies/timers_util.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/notifications/user_notification_center.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace un = platform::notifications;
using foundation::Date;
using foundation::DefaultsValue;
using platform::background::BGProcessingTask;
using platform::background::BGTaskRequest;
using platform::background::BGTaskScheduler;

// Seconds since 2001-01-01 UTC: 8771 days × 86400 + 9 × 3600 = 757846800.
constexpr double k0900 = 757846800;  // 2025-01-06 09:00 UTC
constexpr double k1000 = k0900 + 3600;

class TimersUtilTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  // Every test begins at 08:50, so a delay of 900 seconds ends at 09:05, which is k0900 + 300.
  foundation::ScopedFrozenClock clock{Date(k0900 - 600)};
  std::vector<std::string> executed;
  foundation::NotificationCenter::ObserverId observer;

  TimersUtilTest() {
    BGTaskScheduler::shared().resetRegistrations();
    observer = foundation::NotificationCenter::defaultCenter().addObserver(
        TimersUtil::backgroundTaskExecutedNotification, [this](const foundation::Notification& n) {
          executed.push_back(n.userInfo.at("taskId").get<std::string>());
        });
  }
  // The observer captures this fixture, so it must be gone before the fixture is; the scheduler is
  // shared, so its registrations are cleared for the next test too.
  ~TimersUtilTest() override {
    foundation::NotificationCenter::defaultCenter().removeObserver(observer);
    BGTaskScheduler::shared().resetRegistrations();
  }

  // Also checks that at most one request is pending: however many tasks are stored, they share a
  // single request under one identifier.
  static std::optional<Date> requestedBegin() {
    auto pending = BGTaskScheduler::shared().pendingTaskRequests();
    if (pending.empty()) return std::nullopt;
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, TimersUtil::backgroundProcessingTaskIdentifier);
    return pending[0].earliestBeginDate;
  }
  // Calls the handler directly, without registration or launch; the task is returned so that a
  // test can read how it was completed.
  static std::shared_ptr<BGProcessingTask> run() {
    auto task = std::make_shared<BGProcessingTask>(TimersUtil::backgroundProcessingTaskIdentifier);
    TimersUtil::handleBackgroundProcessing(task);
    return task;
  }
  // The completion writes to a local variable, so this helper suits only cases where the answer
  // comes before scheduleNotification returns. The delayed-prompt test below calls the method
  // itself for that reason.
  static NotificationResult schedule(double delay, const std::string& id) {
    std::optional<NotificationResult> result;
    TimersUtil().scheduleNotification("Title", "Body", delay, id,
                                      [&](const NotificationResult& r) { result = r; });
    EXPECT_TRUE(result) << "the completion must be called";
    return result.value_or(NotificationResult{});
  }
};

TEST_F(TimersUtilTest, CancellingWithNoKeyStoresAnEmptyDictionaryAndCancelsTheRequest) {
  BGTaskScheduler::shared().submit(
      BGTaskRequest::processing(TimersUtil::backgroundProcessingTaskIdentifier));
  TimersUtil::cancelAllBackgroundTasks();
  auto stored =
      foundation::UserDefaults::standard().object(TimersUtil::backgroundTaskUserDefaultsKey);
  ASSERT_TRUE(stored);
  // Compares the raw value, because loadPendingTasks also reads unusable values as empty and could
  // not show that a real empty dictionary was stored.
  EXPECT_EQ(*stored, DefaultsValue(DefaultsValue::Dictionary{}));
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
}

TEST_F(TimersUtilTest, RunTakesOffOnlyDueTasksWithdrawsTheirNotificationAndResubmitsForTheRest) {
  un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::authorized);
  // Due 3600 seconds after 08:50, at 09:50. It is thus still pending when the run happens at
  // 09:30, and its absence afterwards is the run's doing, not the result of it having fired.
  un::UNUserNotificationCenter::current().add(
      {"n-early", {"Early", "", true}, un::UNTimeIntervalNotificationTrigger(3600, false)});
  TimersUtil::addBackgroundTask("late", Date(k1000), std::string("n-late"));
  TimersUtil::addBackgroundTask("early", Date(k0900), std::string("n-early"));
  // The later task was added first, so the request must have moved forward from 10:00 to 09:00.
  EXPECT_EQ(requestedBegin(), Date(k0900));

  foundation::Clock::set(Date(k0900 + 1800));
  auto task = run();
  EXPECT_EQ(task->completion(), true);
  EXPECT_EQ(executed, std::vector<std::string>{"early"});
  auto left = TimersUtil::loadPendingTasks();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.count("late"), 1u);
  EXPECT_EQ(requestedBegin(), Date(k1000));
  EXPECT_TRUE(un::UNUserNotificationCenter::current().pendingNotificationRequests().empty());
}

TEST_F(TimersUtilTest, RunWithNothingDueChangesNothingAndReportsFailure) {
  TimersUtil::addBackgroundTask("late", Date(k1000), std::nullopt);
  // Drops the request that adding the task made, so the 10:00 request found below can only come
  // from the run.
  BGTaskScheduler::shared().cancelAllTaskRequests();
  auto task = run();
  EXPECT_EQ(task->completion(), false);
  EXPECT_TRUE(executed.empty());
  EXPECT_EQ(TimersUtil::loadPendingTasks().size(), 1u);
  EXPECT_EQ(requestedBegin(), Date(k1000));
}

TEST_F(TimersUtilTest, EntryWithoutNotificationIsPostedAndRemovedWhenDueAndEqualTimeCountsAsDue) {
  TimersUtil::addBackgroundTask("plain", Date(k0900), std::nullopt);
  foundation::Clock::set(Date(k0900));
  EXPECT_EQ(run()->completion(), true);
  EXPECT_EQ(executed, std::vector<std::string>{"plain"});
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
}

TEST_F(TimersUtilTest, UnreadableStoredTasksReadAsEmpty) {
  // Two kinds of damage: a dictionary whose entry is text instead of a dictionary, then a value
  // that is no dictionary at all.
  foundation::UserDefaults::standard().set(
      TimersUtil::backgroundTaskUserDefaultsKey,
      DefaultsValue(DefaultsValue::Dictionary{{"a", DefaultsValue("text")}}));
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
  foundation::UserDefaults::standard().set(TimersUtil::backgroundTaskUserDefaultsKey,
                                           DefaultsValue(3));
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
}

TEST_F(TimersUtilTest, ScheduledNotificationIsPendingWithItsTaskDueAfterTheDelay) {
  auto result = schedule(900, "reminder-1");
  EXPECT_TRUE(result.success);
  auto pending = un::UNUserNotificationCenter::current().pendingNotificationRequests();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].identifier, "reminder-1");
  EXPECT_TRUE(pending[0].content.defaultSound);
  auto tasks = TimersUtil::loadPendingTasks();
  ASSERT_EQ(tasks.size(), 1u);
  const auto& inner = *tasks.begin()->second.get<DefaultsValue::Dictionary>();
  EXPECT_EQ(inner.at("notificationId"), DefaultsValue("reminder-1"));
  EXPECT_EQ(inner.at("executionTime"), DefaultsValue(Date(k0900 + 300)));
  EXPECT_EQ(requestedBegin(), Date(k0900 + 300));
}

TEST_F(TimersUtilTest, RefusedPermissionOrAZeroDelaySchedulesNothing) {
  un::NotificationSystem::setPromptAnswer(false);
  auto denied = schedule(900, "a");
  EXPECT_FALSE(denied.success);
  EXPECT_FALSE(denied.error);

  // Permission is granted now, so the second refusal can only be due to the delay. It carries an
  // error, whereas a denied permission does not.
  un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::authorized);
  auto zero = schedule(0, "b");
  EXPECT_FALSE(zero.success);
  EXPECT_TRUE(zero.error);
  EXPECT_TRUE(un::UNUserNotificationCenter::current().pendingNotificationRequests().empty());
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
}

// The permission prompt may stay up for minutes; the notification is due when it was asked
// for (a break's "almost over" notice counts from the break's start), and one whose moment
// passed while the prompt was up is not sent late.
TEST_F(TimersUtilTest, TheDelayCountsFromTheRequestNotFromThePromptsAnswer) {
  std::vector<std::function<void()>> prompts;
  // Keeps each answer callback instead of calling it, so both prompts stay open until the test
  // answers them.
  un::NotificationSystem::setPrompter(
      [&](std::function<void()> answered) { prompts.push_back(answered); });
  // Restores the prompter even when an ASSERT leaves the test early; otherwise the installed one
  // would refer to a vector that no longer exists.
  struct PrompterReset {
    ~PrompterReset() { un::NotificationSystem::setPrompter(nullptr); }
  } reset;
  std::vector<NotificationResult> results;
  auto record = [&](const NotificationResult& r) { results.push_back(r); };
  TimersUtil().scheduleNotification("Title", "Body", 900, "soon", record);
  TimersUtil().scheduleNotification("Title", "Body", 300, "passed", record);
  ASSERT_EQ(prompts.size(), 2u);

  // Both requests were made at 08:50 and are answered at 08:56. "passed" was due at 08:55 and is
  // refused; "soon" stays due at 09:05, not at 09:11 as it would be if counted from the answer.
  foundation::Clock::advance(360);
  for (auto& answered : prompts) answered();

  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].success);
  EXPECT_FALSE(results[1].success);
  auto pending = un::UNUserNotificationCenter::current().pendingNotificationRequests();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].identifier, "soon");
  EXPECT_EQ(pending[0].fireDate, Date(k0900 + 300));
  EXPECT_EQ(requestedBegin(), Date(k0900 + 300));
}

TEST_F(TimersUtilTest, RegisteredHandlerRunsProcessingTasksAndFailsOtherKinds) {
  TimersUtil::registerBackgroundTask();
  // Due at 08:50, exactly the frozen time, so the launched run finds it due.
  TimersUtil::addBackgroundTask("due", Date(k0900 - 600), std::nullopt);
  auto task = BGTaskScheduler::shared().launch(TimersUtil::backgroundProcessingTaskIdentifier);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->completion(), true);
  EXPECT_EQ(executed, std::vector<std::string>{"due"});

  auto refresh = BGTaskRequest::processing(TimersUtil::backgroundProcessingTaskIdentifier);
  // Same identifier but another kind of task: the handler must still complete it, as failed,
  // instead of treating it as a processing run.
  refresh.kind = platform::background::BGTask::Kind::appRefresh;
  BGTaskScheduler::shared().submit(refresh);
  auto other = BGTaskScheduler::shared().launch(TimersUtil::backgroundProcessingTaskIdentifier);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->completion(), false);
}

}  // namespace
}  // namespace murvi
