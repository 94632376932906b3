#include "platform/app/system_prompt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/app/application.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"

namespace platform::app {
namespace {

namespace un = platform::notifications;
using namespace std::chrono_literals;

// A prompt the user leaves up costs nothing while it waits: its decision is read again only
// when the device's system folder changes, and the answer, once recorded, goes on at once.
class SystemPromptTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  std::atomic<int> checks{0};

  SystemPromptTest() {
    Application::shared().reset();
    Application::shared().setSender([](const protocol::ServiceRequest&) {});
  }
  ~SystemPromptTest() override {
    Application::shared().setSender(nullptr);
    Application::shared().reset();
  }

  std::function<bool()> notificationsDecided() {
    return [this] {
      ++checks;
      return un::UNUserNotificationCenter::current().authorizationStatus() !=
             un::UNAuthorizationStatus::notDetermined;
    };
  }
  // Half a second of an unanswered prompt: a watcher that polled every 20 ms would look about
  // 25 times.
  void leaveUnanswered() { std::this_thread::sleep_for(500ms); }
};

TEST_F(SystemPromptTest, AnUnansweredPromptIsNotCheckedAgainUntilTheAnswerIsRecorded) {
  std::atomic<bool> wentOn{false};
  SystemPrompt::askThen(SystemPrompt::kNotifications, notificationsDecided(),
                        [&] { wentOn = true; });
  leaveUnanswered();
  EXPECT_LE(checks.load(), 2) << "checked while nothing changed";
  EXPECT_FALSE(wentOn.load());

  un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::authorized);
  // Generous: the whole suite runs in parallel on a loaded machine.
  for (int i = 0; i < 2000 && !wentOn; ++i) {
    foundation::RunLoop::main().runUntilIdle();
    if (!wentOn) std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(wentOn.load());
}

TEST_F(SystemPromptTest, AWaitingAskReturnsOnceTheAnswerIsRecorded) {
  std::atomic<bool> returned{false};
  std::thread asking([&] {
    EXPECT_TRUE(SystemPrompt::ask(SystemPrompt::kNotifications, notificationsDecided()));
    returned = true;
  });
  leaveUnanswered();
  EXPECT_LE(checks.load(), 2) << "checked while nothing changed";
  EXPECT_FALSE(returned.load());
  un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::denied);
  asking.join();
  EXPECT_TRUE(returned.load());
}

}  // namespace
}  // namespace platform::app
