#include "platform/app/system_prompt.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/application.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/store/purchase_sheet.h"
#include "platform/store/store.h"

namespace platform::app {

bool SystemPrompt::ask(const std::string& kind, const std::function<bool()>& decided) {
  auto& application = Application::shared();
  if (!application.hasSender()) return false;
  application.requestAuthorizationPrompt(kind);
  // The prompt stays until the user answers, as on the phone; the host ends the program when
  // it goes away itself.
  while (!decided()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return true;
}

namespace {

// The threads that watch for the user's answers. The device clock may stand still, so the
// run loop's timers cannot poll; each watcher posts its continuation once the answer is
// recorded, and they all give up when the program ends with a prompt still showing.
class PromptWatchers {
 public:
  static PromptWatchers& shared() {
    static PromptWatchers watchers;
    return watchers;
  }
  void watch(std::function<bool()> decided, std::function<void()> then) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, decided = std::move(decided), then = std::move(then)] {
      while (!stopping_ && !decided()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!stopping_) foundation::RunLoop::main().post(then);
    });
  }
  ~PromptWatchers() {
    stopping_ = true;
    for (auto& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace

void SystemPrompt::askThen(const std::string& kind, std::function<bool()> decided,
                           std::function<void()> then) {
  auto& application = Application::shared();
  if (!application.hasSender()) {
    then();
    return;
  }
  // The run loop exists before the watchers, so it outlives them at exit.
  foundation::RunLoop::main();
  application.requestAuthorizationPrompt(kind);
  PromptWatchers::shared().watch(std::move(decided), std::move(then));
}

void SystemPrompt::installNotificationPrompt() {
  namespace un = platform::notifications;
  un::NotificationSystem::setPrompter([](std::function<void()> answered) {
    askThen(
        kNotifications,
        [] {
          return un::UNUserNotificationCenter::current().authorizationStatus() !=
                 un::UNAuthorizationStatus::notDetermined;
        },
        std::move(answered));
  });
}

void SystemPrompt::installPurchasePrompt() {
  namespace store = platform::store;
  store::Store::shared().setConfirmation(
      [](const store::Product& product, std::function<void(bool)> answered) {
        if (!Application::shared().hasSender()) {
          bool confirmed = store::PurchaseSheet::presetAnswer();
          foundation::RunLoop::main().post([answered, confirmed] { answered(confirmed); });
          return;
        }
        std::uint64_t sheet = 0;
        try {
          sheet = store::PurchaseSheet::show(product);
        } catch (const std::exception&) {
          // A sheet the system cannot put up is never confirmed: nothing is bought.
          foundation::RunLoop::main().post([answered] { answered(false); });
          return;
        }
        askThen(
            kPurchase, [sheet] { return store::PurchaseSheet::answerTo(sheet).has_value(); },
            [sheet, answered] { answered(store::PurchaseSheet::answerTo(sheet).value_or(false)); });
      });
}

}  // namespace platform::app
