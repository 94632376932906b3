#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  RunLoopTest() { loop.reset(); }
  ~RunLoopTest() override { loop.reset(); }

  ScopedDeviceDirectory device;
  ScopedFrozenClock clock{Date(1000)};
  RunLoop& loop = RunLoop::main();
  std::string trace;
};

TEST_F(RunLoopTest, RunsPostedJobsInOrderIncludingJobsPostedByJobs) {
  loop.post([&] {
    trace += "a";
    loop.post([&] { trace += "d"; });
  });
  loop.post([&] { trace += "b"; });
  std::thread([&] { loop.post([&] { trace += "c"; }); }).join();
  EXPECT_EQ(loop.runUntilIdle(), 4u);
  EXPECT_EQ(trace, "abcd");
  EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, RunsAOneShotTimerOnlyOnceTheDeviceClockReachesIt) {
  auto id = loop.after(10, [&] { trace += "t"; });
  EXPECT_EQ(loop.nextFireDate(), Date(1010));
  Clock::advance(9.5);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "");
  Clock::advance(0.5);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "t");
  EXPECT_FALSE(loop.isScheduled(id));
  EXPECT_EQ(loop.nextFireDate(), std::nullopt);
}

TEST_F(RunLoopTest, FiresDueTimersInTheOrderOfTheirDates) {
  loop.after(30, [&] { trace += "3"; });
  loop.after(10, [&] { trace += "1"; });
  loop.after(20, [&] { trace += "2"; });
  Clock::advance(30);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "123");
}

TEST_F(RunLoopTest, RepeatsATimerAtItsIntervalAndFiresOnceAfterABigJump) {
  auto id = loop.every(5, [&] { trace += "x"; });
  Clock::advance(5);
  loop.runUntilIdle();
  Clock::advance(5);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "xx");

  Clock::advance(3600);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "xxx");
  EXPECT_TRUE(loop.isScheduled(id));
  EXPECT_EQ(loop.nextFireDate(), Clock::now().addingTimeInterval(5));
}

TEST_F(RunLoopTest, ACancelInsideAJobStopsTheOtherTimerAndItself) {
  RunLoop::TimerId second = 0;
  RunLoop::TimerId repeating = 0;
  loop.after(1, [&] {
    trace += "1";
    loop.cancel(second);
  });
  second = loop.after(1, [&] { trace += "2"; });
  repeating = loop.every(1, [&] {
    trace += "r";
    loop.cancel(repeating);
  });
  Clock::advance(1);
  loop.runUntilIdle();
  EXPECT_EQ(trace, "1r");
  EXPECT_FALSE(loop.isScheduled(second));
  EXPECT_FALSE(loop.isScheduled(repeating));
  Clock::advance(10);
  EXPECT_EQ(loop.runUntilIdle(), 0u);
}

// A program slower than the messages it is sent always has a job waiting; a due timer still
// runs, after the jobs that were waiting when it fell due and before those posted since.
TEST_F(RunLoopTest, JobsThatKeepComingDoNotHoldBackADueTimer) {
  int runs = 0;
  std::function<void()> message = [&] {
    trace += "m";
    if (++runs < 50) loop.post(message);
  };
  loop.post(message);
  loop.post([&] { trace += "w"; });
  loop.after(1, [&] { trace += "t"; });
  Clock::advance(1);
  loop.runUntilIdle();
  EXPECT_EQ(trace.substr(0, 4), "mwtm") << trace;
  EXPECT_EQ(runs, 50);

  // The same in the running loop, with messages coming from another thread faster than the
  // loop runs them, for at most 60 s.
  std::atomic<bool> fired{false};
  std::atomic<bool> sending{true};
  bool firedWhileSending = false;
  loop.after(1, [&] {
    firedWhileSending = sending;
    fired = true;
    loop.stop();
  });
  std::thread host([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fired && std::chrono::steady_clock::now() < until) {
      loop.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sending = false;
  });
  loop.post([] { Clock::advance(1); });
  loop.run(0.01);
  host.join();
  EXPECT_TRUE(firedWhileSending);
}

// A drawing timer on a slow machine: its job takes longer than its interval, so it is due again
// as soon as it has run. A job posted meanwhile (the host closing the program's input) still
// runs, and stops the loop.
TEST_F(RunLoopTest, ATimerSlowerThanItsIntervalLeavesRoomForJobs) {
  std::atomic<int> ticks{0};
  loop.every(0.001, [&] {
    Clock::advance(0.01);
    ++ticks;
  });
  Clock::advance(0.01);
  std::atomic<bool> stopped{false};
  std::thread host([&] {
    while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop.post([&] {
      stopped = true;
      loop.stop();
    });
  });
  // On the old loop this never returned; the bound ends the test instead of hanging it.
  std::thread guard([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopped && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!stopped) loop.stop();
  });
  loop.run(0.01);
  host.join();
  guard.join();
  EXPECT_TRUE(stopped);
}

TEST_F(RunLoopTest, RunReturnsWhenAJobStopsIt) {
  loop.post([&] { trace += "a"; });
  loop.after(0, [&] {
    trace += "b";
    loop.stop();
  });
  loop.run(0.01);
  EXPECT_EQ(trace, "ab");
}

}  // namespace
}  // namespace platform::foundation
