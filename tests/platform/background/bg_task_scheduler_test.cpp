/*
 * Checks how background task requests are stored, limited and launched. Requests are submitted
 * under an identifier with an earliest date; the host side asks which are due at a given time, and
 * a launch hands a task to the handler registered for that identifier. Handlers live in the shared
 * scheduler, so the fixture clears them around each test, while a scoped device directory gives
 * each test a device of its own.
 */
#include "platform/background/bg_task_scheduler.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::background {
namespace {

using foundation::Date;

class BackgroundTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  BGTaskScheduler& scheduler = BGTaskScheduler::shared();
  // The scheduler is one object for the whole process, and registering an identifier twice is
  // refused, so a handler left by another test would change the results here.
  BackgroundTest() { scheduler.resetRegistrations(); }
  ~BackgroundTest() override { scheduler.resetRegistrations(); }

  static BGTaskRequest at(const std::string& id, double seconds) {
    auto r = BGTaskRequest::processing(id);
    r.earliestBeginDate = Date(seconds);
    return r;
  }
};

TEST_F(BackgroundTest, SubmittingAgainReplacesTheRequestOfThatIdentifier) {
  scheduler.submit(at("com.example.a", 500));
  // The later submission wins even though its date is earlier: 300 replaces 500, and one request
  // remains.
  scheduler.submit(at("com.example.a", 300));
  auto pending = scheduler.pendingTaskRequests();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].earliestBeginDate, Date(300));
  scheduler.cancel("com.example.a");
  EXPECT_TRUE(scheduler.pendingTaskRequests().empty());
}

TEST_F(BackgroundTest, TheEleventhPendingRequestIsRefused) {
  // Identifiers task0 to task9 fill the limit of ten; task10 is the first new identifier beyond
  // it.
  for (int i = 0; i < 10; ++i) scheduler.submit(at("task" + std::to_string(i), 100));
  try {
    scheduler.submit(at("task10", 100));
    FAIL() << "the platform allows ten pending requests";
  } catch (const BGTaskScheduler::Error& e) {
    EXPECT_EQ(e.code(), BGTaskScheduler::Error::Code::tooManyPendingTaskRequests);
  }
  // Replacing one of the ten is still allowed.
  EXPECT_NO_THROW(scheduler.submit(at("task3", 200)));
  scheduler.cancelAllTaskRequests();
  EXPECT_TRUE(scheduler.pendingTaskRequests().empty());
}

TEST_F(BackgroundTest, HostSeesDueRequestsAndLaunchRunsTheHandlerOnce) {
  scheduler.submit(at("due", 100));
  scheduler.submit(at("notYet", 200));
  // The bound is inclusive: a request for 100 is due at exactly 100, while the one for 200 is not.
  auto due = BGTaskScheduler::dueRequests(Date(100));
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].identifier, "due");

  // Without a handler the request waits for a program that registered one.
  EXPECT_EQ(scheduler.launch("due"), nullptr);
  EXPECT_EQ(BGTaskScheduler::dueRequests(Date(100)).size(), 1u);

  std::vector<std::string> ran;
  ASSERT_TRUE(scheduler.registerForTask("due", [&](const std::shared_ptr<BGTask>& task) {
    ran.push_back(task->identifier());
    EXPECT_NE(std::dynamic_pointer_cast<BGProcessingTask>(task), nullptr);
    task->setTaskCompleted(true);
    // The first completion stands: the later false does not change the true that is checked after
    // the launch.
    task->setTaskCompleted(false);
  }));
  EXPECT_FALSE(scheduler.registerForTask("due", [](const std::shared_ptr<BGTask>&) {}));
  auto task = scheduler.launch("due");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->completion(), true);
  EXPECT_EQ(ran, std::vector<std::string>{"due"});
  // The successful launch used up the request, so the handler, though still registered, has
  // nothing to run for.
  EXPECT_EQ(scheduler.launch("due"), nullptr);
  EXPECT_TRUE(BGTaskScheduler::dueRequests(Date(150)).empty());
  // The request left over is notYet, which the launch of the other identifier did not touch.
  EXPECT_EQ(scheduler.pendingTaskRequests().size(), 1u);
}

}  // namespace
}  // namespace platform::background
