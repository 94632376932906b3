#include "platform/screentime/device_activity_runtime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/time_zone.h"
#include "platform/screentime/device_activity_center.h"
#include "tests/support/device_fixture.h"
#include "tests/support/local_date.h"
#include "tests/support/utc_date.h"

namespace platform::screentime {
namespace {

using foundation::Clock;
using foundation::Date;
using foundation::DateComponents;

using murvi::test::localDate;

DateComponents clockTime(int hour, int minute, int second = 0) {
  DateComponents c;
  c.hour = hour, c.minute = minute, c.second = second;
  return c;
}

// A stand-in monitor extension that records what it was told and answers like the real one.
// Tuesday 5 March 2024, 08:00 in New York.
class RuntimeTest : public murvi::DeviceFixture {
 protected:
  RuntimeTest() : DeviceFixture(murvi::test::utc(2024, 3, 5, 13, 0), "America/New_York") {}
  void SetUp() override {
    DeviceFixture::SetUp();
    monitor_ = device.path() / "monitor.sh";
    foundation::writeFileAtomically(monitor_,
                                    "#!/bin/sh\n"
                                    "echo \"$3 $4\" >> \"$2/delivered.txt\"\n"
                                    "echo '{\"callback\":\"'$3'\"}'\n");
    chmod(monitor_.c_str(), 0755);
  }

  // The callbacks as the monitor saw them, one "callback name" per line, since the last call.
  std::vector<std::string> seen() {
    auto path = device.path() / "delivered.txt";
    auto text = foundation::readFile(path).value_or("");
    std::filesystem::remove(path);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  using Lines = std::vector<std::string>;

  std::filesystem::path monitor_;
  DeviceActivityCenter center_;
};

TEST_F(RuntimeTest, RunsARepeatingWindowEveryDayAndAWindowPastMidnightIntoTheNextDay) {
  DeviceActivityRuntime runtime(monitor_);
  center_.startMonitoring(DeviceActivityName("day"), {clockTime(9, 0), clockTime(17, 0), true, {}});
  center_.startMonitoring(DeviceActivityName("night"),
                          {clockTime(22, 0), clockTime(6, 0), true, {}});
  EXPECT_TRUE(runtime.deliverDue().empty());
  EXPECT_EQ(runtime.nextBoundary(), localDate(2024, 3, 5, 9, 0));

  Clock::set(localDate(2024, 3, 5, 9, 0));
  auto delivered = runtime.deliverDue();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].activity, DeviceActivityName("day"));
  EXPECT_EQ(delivered[0].boundary, localDate(2024, 3, 5, 9, 0));
  EXPECT_EQ(delivered[0].exitStatus, 0);
  EXPECT_EQ(delivered[0].output, "{\"callback\":\"intervalDidStart\"}\n");

  Clock::set(localDate(2024, 3, 5, 23, 0));
  runtime.deliverDue();
  EXPECT_EQ(seen(),
            (Lines{"intervalDidStart day", "intervalDidEnd day", "intervalDidStart night"}));

  Clock::set(localDate(2024, 3, 6, 9, 30));
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidEnd night", "intervalDidStart day"}));
  EXPECT_EQ(runtime.nextBoundary(), localDate(2024, 3, 6, 17, 0));
}

TEST_F(RuntimeTest, StartsAtOnceInsideTheIntervalAndDropsAOneShotAfterItsEnd) {
  DeviceActivityRuntime runtime(monitor_);
  center_.startMonitoring(DeviceActivityName("timer"),
                          {clockTime(0, 0, 0), clockTime(8, 30, 0), false, {}});
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart timer"}));

  Clock::set(localDate(2024, 3, 5, 8, 30));
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidEnd timer"}));
  EXPECT_TRUE(center_.activities().empty());

  Clock::set(localDate(2024, 3, 6, 8, 30));
  EXPECT_TRUE(runtime.deliverDue().empty());
}

TEST_F(RuntimeTest, AStoppedIntervalReportsNothingMoreNotEvenItsEnd) {
  DeviceActivityRuntime runtime(monitor_);
  center_.startMonitoring(DeviceActivityName("break"),
                          {clockTime(0, 0, 0), clockTime(8, 30, 0), false, {}});
  runtime.deliverDue();
  center_.stopMonitoring({DeviceActivityName("break")});
  Clock::set(localDate(2024, 3, 5, 9, 0));
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart break"}));
  EXPECT_EQ(runtime.nextBoundary(), std::nullopt);
}

TEST_F(RuntimeTest, AHostStartedLaterDeliversWhatWasMissedAndNothingTwice) {
  center_.startMonitoring(DeviceActivityName("day"), {clockTime(9, 0), clockTime(17, 0), true, {}});
  center_.startMonitoring(DeviceActivityName("timer"),
                          {clockTime(0, 0, 0), clockTime(12, 0, 0), false, {}});
  Clock::set(localDate(2024, 3, 5, 9, 0));
  DeviceActivityRuntime(monitor_).deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart timer", "intervalDidStart day"}));

  // No host runs for two days; a fresh one finds the registry's delivery state.
  Clock::set(localDate(2024, 3, 7, 10, 0));
  DeviceActivityRuntime(monitor_).deliverDue();
  // The started window and the timer end; the window of the 6th, begun and ended unseen, is
  // skipped; the window running now starts.
  EXPECT_EQ(seen(), (Lines{"intervalDidEnd timer", "intervalDidEnd day", "intervalDidStart day"}));
  EXPECT_TRUE(DeviceActivityRuntime(monitor_).deliverDue().empty());
}

TEST_F(RuntimeTest, AOneShotThatPassedUnseenStillReportsItsStartAndEnd) {
  center_.startMonitoring(DeviceActivityName("pause"),
                          {clockTime(0, 0, 0), clockTime(8, 20, 0), false, {}});
  Clock::set(localDate(2024, 3, 5, 11, 0));
  DeviceActivityRuntime(monitor_).deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart pause", "intervalDidEnd pause"}));
  EXPECT_TRUE(center_.activities().empty());
}

// The phone may end the monitor at any moment: a boundary it did not run through is reported
// again, and the activity's later boundaries wait behind it.
TEST_F(RuntimeTest, ABoundaryTheMonitorDidNotCompleteIsReportedAgain) {
  // The first run of each callback is killed before it records anything.
  foundation::writeFileAtomically(
      monitor_,
      "#!/bin/sh\n"
      "if [ ! -e \"$2/tried-$3\" ]; then touch \"$2/tried-$3\"; kill -9 $$; fi\n"
      "echo \"$3 $4\" >> \"$2/delivered.txt\"\n");
  chmod(monitor_.c_str(), 0755);
  DeviceActivityRuntime runtime(monitor_);
  center_.startMonitoring(DeviceActivityName("break"),
                          {clockTime(0, 0, 0), clockTime(8, 30, 0), false, {}});
  auto first = runtime.deliverDue();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].exitStatus, 128 + SIGKILL);
  EXPECT_EQ(seen(), Lines{});

  // Past the end: the start comes again first, then the end.
  Clock::set(localDate(2024, 3, 5, 9, 0));
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart break"}));
  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidEnd break"}));
  EXPECT_TRUE(center_.activities().empty());
  EXPECT_TRUE(runtime.deliverDue().empty());
}

// The system ends a monitor that runs past its time limit, with what it started, and reports
// its boundary again; a hung monitor holds neither the host nor the later boundaries.
TEST_F(RuntimeTest, AMonitorPastItsTimeLimitIsEndedAndItsBoundaryReportedAgain) {
  // The first run of each callback hangs (in a child that holds the output open, as a stuck
  // extension's helper would); the next completes.
  foundation::writeFileAtomically(
      monitor_,
      "#!/bin/sh\n"
      "if [ ! -e \"$2/tried-$3\" ]; then touch \"$2/tried-$3\"; sleep 600; fi\n"
      "echo \"$3 $4\" >> \"$2/delivered.txt\"\n");
  chmod(monitor_.c_str(), 0755);
  // A limit long enough that the run that completes never meets it, even on a loaded machine.
  DeviceActivityRuntime runtime(monitor_, std::chrono::seconds(5));
  center_.startMonitoring(DeviceActivityName("break"),
                          {clockTime(0, 0, 0), clockTime(8, 30, 0), false, {}});
  auto first = runtime.deliverDue();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].exitStatus, 128 + SIGKILL);
  EXPECT_EQ(seen(), Lines{});

  runtime.deliverDue();
  EXPECT_EQ(seen(), (Lines{"intervalDidStart break"}));
}

}  // namespace
}  // namespace platform::screentime
