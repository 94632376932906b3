#include "platform/app/system_prompt.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/application.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/store/purchase_sheet.h"
#include "platform/store/store.h"

namespace platform::app {

namespace {

// Waits for the user's answers without polling. The host (another process) writes each
// decision into the device's system folder, and the device clock may stand still, so neither
// the run loop's timers nor a message can tell when one arrives: one thread watches the folder
// with inotify and checks the waiting prompts after each change there, and once a second in
// case a change went unseen. Where the folder cannot be watched it checks every 20 ms instead. The
// thread gives up when the program ends with a prompt still showing.
class PromptWatchers {
 public:
  static PromptWatchers& shared() {
    static PromptWatchers watchers;
    return watchers;
  }

  // `answered` runs on the watching thread once `decided` reads a decision.
  void watch(std::function<bool()> decided, std::function<void()> answered) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back({std::move(decided), std::move(answered), {}});
      if (!thread_.joinable()) start();
      watchFolder();
    }
    wake();
  }

  ~PromptWatchers() {
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    if (changes_ >= 0) ::close(changes_);
    if (wakeups_ >= 0) ::close(wakeups_);
  }

 private:
  struct Waiting {
    std::function<bool()> decided;
    std::function<void()> answered;
    std::string refusal;  // why its decision did not read at the last look
  };

  // Called with the lock held.
  void start() {
    wakeups_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    changes_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    thread_ = std::thread([this] { run(); });
  }

  // The current device's system folder (tests move from device to device). Called with the
  // lock held.
  void watchFolder() {
    if (changes_ < 0) return;
    const auto folder = foundation::DeviceDirectory::system();
    if (watch_ >= 0 && folder == watched_) return;
    if (watch_ >= 0) ::inotify_rm_watch(changes_, watch_);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Written in place (the SQLite stores), or written aside and renamed into place.
    watch_ = ::inotify_add_watch(changes_, folder.c_str(),
                                 IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    watched_ = folder;
    watching_ = watch_ >= 0;
  }

  void wake() {
    if (wakeups_ < 0) return;
    std::uint64_t one = 1;
    // Ignored: a counter that cannot take more already wakes the thread.
    (void)!::write(wakeups_, &one, sizeof one);
  }

  void run() {
    while (!stopping_) {
      checkWaiting();
      waitForChange();
    }
  }

  void checkWaiting() {
    std::vector<Waiting> waiting;
    {
      std::lock_guard lock(mutex_);
      waiting.swap(waiting_);
    }
    std::vector<Waiting> still;
    for (auto& w : waiting) {
      if (stopping_) return;
      if (decidedNow(w))
        w.answered();
      else
        still.push_back(std::move(w));
    }
    std::lock_guard lock(mutex_);
    for (auto& w : still) waiting_.push_back(std::move(w));
  }

  // Whether the prompt's decision is recorded. Nothing thrown here may leave this thread, where
  // it would end the program: a decision that cannot be read yet is none, and the prompt goes
  // on waiting for one that reads.
  static bool decidedNow(Waiting& w) {
    try {
      return w.decided();
    } catch (const std::exception& error) {
      // Said once, not at every look.
      if (w.refusal != error.what()) {
        w.refusal = error.what();
        std::cerr << "A permission prompt cannot read its answer: " << w.refusal << "\n";
      }
      return false;
    }
  }

  // Until the folder changes, a prompt is added or the program ends.
  void waitForChange() {
    if (!watching_ || wakeups_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return;
    }
    pollfd fds[2] = {{changes_, POLLIN, 0}, {wakeups_, POLLIN, 0}};
    // A change the watch misses (its queue overflowed under a burst of writes) is still found
    // within a second, at a fiftieth of the cost of checking every 20 ms.
    if (::poll(fds, 2, 1000) < 0) return;  // interrupted: check again
    alignas(inotify_event) char events[4096];
    while (::read(changes_, events, sizeof events) > 0) {
    }
    std::uint64_t count = 0;
    // Ignored: nothing to read means the wake came from the folder.
    (void)!::read(wakeups_, &count, sizeof count);
  }

  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<Waiting> waiting_;
  std::thread thread_;
  int changes_ = -1;
  int wakeups_ = -1;
  int watch_ = -1;
  std::filesystem::path watched_;
  std::atomic<bool> watching_{false};
};

}  // namespace

bool SystemPrompt::ask(const std::string& kind, const std::function<bool()>& decided) {
  auto& application = Application::shared();
  if (!application.hasSender()) return false;
  application.requestAuthorizationPrompt(kind);
  // The prompt stays until the user answers, as on the phone; the host ends the program when
  // it goes away itself.
  std::mutex mutex;
  std::condition_variable answeredChanged;
  bool answered = false;
  PromptWatchers::shared().watch(decided, [&] {
    std::lock_guard lock(mutex);
    answered = true;
    answeredChanged.notify_all();
  });
  std::unique_lock lock(mutex);
  answeredChanged.wait(lock, [&] { return answered; });
  return true;
}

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
  PromptWatchers::shared().watch(
      std::move(decided), [then = std::move(then)] { foundation::RunLoop::main().post(then); });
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
