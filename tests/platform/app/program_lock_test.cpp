// One main program per device directory.

#include "platform/app/program_lock.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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

// Runs `body` in a child that sees the device directory mounted read-only (its own mount
// namespace, so nothing leaks to the rest of the machine). The child's exit status: 0 when
// `body` held, 1 when it did not; 77 when this machine gives no private read-only mount.
int onAReadOnlyDevice(const std::filesystem::path& device, bool (*body)()) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(device.c_str(), device.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, device.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      ::_exit(77);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST(ProgramLockTest, AReadOnlyDeviceLocksThroughItsLockFileOrSaysWhyItCannot) {
  foundation::ScopedDeviceDirectory device;
  const auto root = foundation::DeviceDirectory::current();
  std::filesystem::create_directories(foundation::DeviceDirectory::system());

  // No lock file yet: the program cannot make one, and says so instead of naming another Murvi.
  int status = onAReadOnlyDevice(root, [] {
    try {
      ProgramLock::acquire();
      return false;
    } catch (const std::system_error& e) {
      return std::string(e.what()).find("cannot take the device's lock") != std::string::npos &&
             e.code() == std::errc::read_only_file_system;
    }
  });
  if (status == 77) GTEST_SKIP() << "this machine gives no private read-only mount";
  EXPECT_EQ(status, 0) << "a device without a lock file refuses with the reason";

  // A lock file from an earlier run: the lock is taken without writing.
  { std::ofstream(foundation::DeviceDirectory::system() / ProgramLock::kFileName) << "1\n"; }
  status = onAReadOnlyDevice(root, [] { return ProgramLock::acquire().has_value(); });
  EXPECT_EQ(status, 0) << "the lock file already there is locked read-only";
}

}  // namespace
}  // namespace platform::app
