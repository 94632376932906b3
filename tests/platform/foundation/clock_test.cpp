/*
 * Tests dates as seconds from a reference date, and the device clock in its real, frozen and
 * offset modes. The clock's state lives in clock.json in the device directory, which is how
 * another process can change it. Each clock test therefore runs on a ScopedDeviceDirectory of its
 * own and begins in real mode.
 */
#include "platform/foundation/clock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::foundation {
namespace {

TEST(Date, CountsSecondsFromTheReferenceDate) {
  // The reference date is the start of 2001 in UTC, 978307200 seconds after the start of 1970.
  EXPECT_EQ(Date::fromTimeIntervalSince1970(978307200).timeIntervalSinceReferenceDate, 0);
  Date d(100);
  EXPECT_EQ(d.timeIntervalSince1970(), 978307300);
  EXPECT_EQ(d.addingTimeInterval(-50).timeIntervalSince(d), -50);
  EXPECT_LT(Date::distantPast(), d);
  EXPECT_LT(d, Date::distantFuture());
}

TEST(Date, CodesAsAPlainNumber) {
  // The number counts from the reference date, not from 1970. The quarter second is exact in
  // binary, so the text is too.
  EXPECT_EQ(encodeToString(Date(725846400.25)), "725846400.25");
  EXPECT_EQ(decodeFromString<Date>("725846400"), Date(725846400));
  EXPECT_FALSE(decodeFromString<Date>("\"2024-01-01T00:00:00Z\""));
}

class ClockTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
};

TEST_F(ClockTest, RunsInRealTimeWithoutAClockFile) {
  // Read before now(), so that the order of the two holds; the five seconds leave room for a slow
  // machine.
  Date before = Clock::realNow();
  Date now = Clock::now();
  EXPECT_EQ(Clock::state().mode, Clock::Mode::real);
  EXPECT_LE(before, now);
  EXPECT_LT(now.timeIntervalSince(before), 5);
}

TEST_F(ClockTest, FrozenClockStaysAndAdvancesOnlyWhenTold) {
  Clock::freeze(Date(1000));
  EXPECT_EQ(Clock::now(), Date(1000));
  EXPECT_EQ(Date::now(), Date(1000));
  Clock::advance(90);
  EXPECT_EQ(Clock::now(), Date(1090));
  // Setting a frozen clock leaves it frozen at the new time, whereas setting a running one gives
  // an offset.
  Clock::set(Date(5));
  EXPECT_EQ(Clock::now(), Date(5));
  EXPECT_EQ(Date(65).timeIntervalSinceNow(), 60);
}

TEST_F(ClockTest, OffsetClockKeepsRunningFromTheSetTime) {
  Date target = Clock::realNow().addingTimeInterval(86400 * 3);
  Clock::set(target);
  EXPECT_EQ(Clock::state().mode, Clock::Mode::offset);
  // Time goes on between the calls, so the comparison allows two seconds.
  EXPECT_NEAR(Clock::now().timeIntervalSince(target), 0, 2);
  Clock::advance(3600);
  EXPECT_NEAR(Clock::now().timeIntervalSince(target), 3600, 2);
  Clock::useReal();
  EXPECT_NEAR(Clock::now().timeIntervalSince(Clock::realNow()), 0, 1);
}

TEST_F(ClockTest, AChangeByAnotherProcessIsSeenAtTheNextRead) {
  Clock::freeze(Date(1000));
  // Makes this process read the old state first; a state kept in memory without a check of the
  // file would fail below.
  ASSERT_EQ(Clock::now(), Date(1000));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Clock::advance(60);
    // Leaves at once, without running the rest of the test program in the child.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Clock::now(), Date(1060));

  // A rewrite of the file with the same size, as the host does, is seen as well.
  writeFileAtomically(device.path() / "clock.json", R"({"mode":"frozen","frozenAt":2060})");
  EXPECT_EQ(Clock::now(), Date(2060));
  // Follows directly on a read and differs by one digit, so neither the size nor a coarse
  // timestamp would show the change.
  writeFileAtomically(device.path() / "clock.json", R"({"mode":"frozen","frozenAt":3060})");
  EXPECT_EQ(Clock::now(), Date(3060));
}

TEST_F(ClockTest, ScopedFrozenClockRestoresThePreviousState) {
  // A state other than the real clock, to show that the earlier state comes back and not merely
  // the default.
  Clock::freeze(Date(10));
  {
    ScopedFrozenClock frozen(Date(500));
    EXPECT_EQ(Clock::now(), Date(500));
  }
  EXPECT_EQ(Clock::now(), Date(10));
}

}  // namespace
}  // namespace platform::foundation
