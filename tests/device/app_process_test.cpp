// The main program's process as the host holds it: the panels send to it from their own
// threads while the supervisor may be stopping it after a crash.

#include "device/app_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/foundation/device_directory.h"

namespace murvi::device {
namespace {

// Senders that are writing while the process is stopped (quit, or killed as a crash ends it)
// end with a failed send; none writes to the closed input or a connection that is gone.
TEST(AppProcessTest, SendsFromOtherThreadsWhileItIsStoppedFailInsteadOfTouchingWhatIsGone) {
  platform::foundation::ScopedDeviceDirectory device;
  // Big enough that a send is still writing when the program ends.
  platform::app::HostMessage padding{"padding", {{"text", std::string(256 * 1024, 'x')}}};
  for (int round = 0; round < 10; ++round) {
    AppProcess process(std::filesystem::path(MURVI_BIN_DIR) / "device_test_counter_app_fixture",
                       device.path());
    ASSERT_TRUE(process.start([](platform::app::HostMessage) {}, [] {}));
    std::atomic<int> sent{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
      senders.emplace_back([&] {
        while (process.send(padding)) ++sent;
      });
    }
    for (int i = 0; i < 3000 && sent < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(sent, 8) << "the senders are writing";
    bool crash = round % 2 == 1;
    if (crash) process.kill(SIGKILL);
    auto status = process.stop(30.0);
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(status);
    if (crash) {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
    } else {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "it ended on its input's end";
    }
    EXPECT_FALSE(process.send(padding)) << "nothing is sent after the stop";
  }
}

}  // namespace
}  // namespace murvi::device
