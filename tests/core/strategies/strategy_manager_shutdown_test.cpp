// The process's session controller is the first shared object a program makes and the last it
// destroys: its destructor cancels its timer on the main run loop, which must still exist then.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/strategies/strategy_manager.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

TEST(StrategyManagerShutdown, AProgramEndingWithASessionTimerRunningExitsCleanly) {
  // The child starts from scratch, so the controller is made before the run loop, as in the
  // main program, where the controller's timer starts only when a session is loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        {
          platform::foundation::ScopedDeviceDirectory device;
          StrategyManager::shared().startTimer();
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace murvi
