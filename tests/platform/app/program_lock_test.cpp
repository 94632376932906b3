// One main program per device directory.

#include "platform/app/program_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/foundation/device_directory.h"

namespace platform::app {
namespace {

TEST(ProgramLockTest, ASecondProgramOnTheSameDeviceIsRefusedUntilTheFirstEnds) {
  foundation::ScopedDeviceDirectory device;
  int holder = 0;
  {
    auto first = ProgramLock::acquire();
    ASSERT_TRUE(first);
    EXPECT_FALSE(ProgramLock::acquire(&holder));
    EXPECT_EQ(holder, ::getpid());
  }
  EXPECT_TRUE(ProgramLock::acquire()) << "the lock goes with the program that held it";
}

TEST(ProgramLockTest, ProgramsOnOtherDevicesDoNotMeet) {
  std::optional<ProgramLock> first;
  {
    foundation::ScopedDeviceDirectory one;
    first = ProgramLock::acquire();
    ASSERT_TRUE(first);
  }
  foundation::ScopedDeviceDirectory two;
  EXPECT_TRUE(ProgramLock::acquire());
}

TEST(ProgramLockTest, TheRefusalNamesTheRunningProgram) {
  EXPECT_EQ(ProgramLock::refusal(4242),
            "Murvi already runs on this device (process 4242); one device runs one Murvi.");
  EXPECT_EQ(ProgramLock::refusal(0),
            "Murvi already runs on this device; one device runs one Murvi.");
}

}  // namespace
}  // namespace platform::app
