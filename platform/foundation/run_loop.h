#pragma once
// The main run loop: jobs posted to the main thread and timers on the device clock.
// Executables call run(); tests freeze the clock, advance it and call runUntilIdle().

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"

namespace platform::foundation {

class RunLoop {
 public:
  using Job = std::function<void()>;
  using TimerId = std::uint64_t;

  static RunLoop& main();

  // Safe to call from any thread; the job runs on the loop's thread.
  void post(Job job);
  // One-shot timer `seconds` from the device clock's now.
  TimerId after(double seconds, Job job);
  // Repeating timer. After a jump of the clock it fires once, then keeps its interval from then
  // on, as the platform's timers do (missed fires are not replayed).
  TimerId every(double interval, Job job);
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

  // Runs posted jobs and the timers due at the device clock's now until nothing more is
  // ready. Returns how many jobs and timer fires ran.
  // Here and in run(), jobs and timers take turns: the jobs waiting when a round begins, then
  // every timer due, so jobs that keep coming never hold back a due timer.
  std::size_t runUntilIdle();
  std::optional<Date> nextFireDate() const;

  // Blocks running jobs and timers as they fall due until stop() is called.
  // The loop polls the device clock at least every `pollSeconds` (another process may move it).
  void run(double pollSeconds = 0.05);
  void stop();

  // Drops every job and timer (tests).
  void reset();

 private:
  struct Timer {
    Date fireDate;
    double interval = 0;  // 0 for one-shot
    Job job;
  };
  bool runOne();
  bool takeDueTimerLocked(Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::size_t roundJobs_ = 0;  // jobs of the current round still to run before the timers
  bool timersTurn_ = false;    // a due timer runs before the next round's jobs
  bool stopped_ = false;
};

}  // namespace platform::foundation
