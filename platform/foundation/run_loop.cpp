#include "platform/foundation/run_loop.h"

#include <chrono>

#include "platform/foundation/clock.h"

namespace platform::foundation {

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

RunLoop::TimerId RunLoop::after(double seconds, Job job) {
  std::lock_guard lock(mutex_);
  TimerId id = nextId_++;
  timers_[id] = Timer{Clock::now().addingTimeInterval(seconds), 0, std::move(job)};
  wake_.notify_all();
  return id;
}

RunLoop::TimerId RunLoop::every(double interval, Job job) {
  std::lock_guard lock(mutex_);
  TimerId id = nextId_++;
  timers_[id] = Timer{Clock::now().addingTimeInterval(interval), interval, std::move(job)};
  wake_.notify_all();
  return id;
}

void RunLoop::cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

bool RunLoop::isScheduled(TimerId id) const {
  std::lock_guard lock(mutex_);
  return timers_.count(id) > 0;
}

// Takes the earliest due timer's job, and moves a repeating timer on to its next date.
bool RunLoop::takeDueTimerLocked(Job& job) {
  Date now = Clock::now();
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.fireDate <= now &&
        (due == timers_.end() || it->second.fireDate < due->second.fireDate)) {
      due = it;
    }
  }
  if (due == timers_.end()) return false;
  if (due->second.interval > 0) {
    job = due->second.job;
    Date next = due->second.fireDate.addingTimeInterval(due->second.interval);
    if (next <= now) next = now.addingTimeInterval(due->second.interval);
    due->second.fireDate = next;
  } else {
    job = std::move(due->second.job);
    timers_.erase(due);
  }
  return true;
}

// Runs the next job of the round, else a due timer (one between two rounds), else begins the
// next round with the jobs waiting now. A round takes only the jobs waiting when it begins: a
// steady stream of jobs (a host that sends a message every second to a program slower than
// that) would otherwise hold every timer back for good. The lock is never held while user
// code runs, so jobs may post, schedule and cancel freely.
bool RunLoop::runOne() {
  Job job;
  {
    std::lock_guard lock(mutex_);
    bool timer = false;
    if (roundJobs_ == 0 && (timersTurn_ || jobs_.empty())) {
      timer = takeDueTimerLocked(job);
      // One timer per turn: a repeating timer whose job takes longer than its interval is
      // due again as soon as it has run, and would otherwise keep the turn, and every job
      // (the host closing the program's input among them), for good.
      timersTurn_ = false;
    }
    if (!timer) {
      if (roundJobs_ == 0) {
        roundJobs_ = jobs_.size();
        if (roundJobs_ == 0) return false;
        timersTurn_ = true;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
      --roundJobs_;
    }
  }
  job();
  return true;
}

std::size_t RunLoop::runUntilIdle() {
  std::size_t ran = 0;
  // A repeating timer whose interval is smaller than the step the clock was moved would
  // otherwise keep the loop busy forever; it fires at most once per call here.
  while (runOne()) {
    if (++ran > 100000) break;
  }
  return ran;
}

std::optional<Date> RunLoop::nextFireDate() const {
  std::lock_guard lock(mutex_);
  std::optional<Date> next;
  for (const auto& [id, t] : timers_) {
    if (!next || t.fireDate < *next) next = t.fireDate;
  }
  return next;
}

void RunLoop::run(double pollSeconds) {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  for (;;) {
    while (runOne()) {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
    }
    std::unique_lock lock(mutex_);
    if (stopped_) return;
    wake_.wait_for(lock, std::chrono::duration<double>(pollSeconds),
                   [this] { return stopped_ || !jobs_.empty(); });
    if (stopped_) return;
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

void RunLoop::reset() {
  // Destroyed outside the lock: a job's captured state may cancel a timer as it goes.
  std::deque<Job> jobs;
  std::map<TimerId, Timer> timers;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
    timers.swap(timers_);
    roundJobs_ = 0;
    timersTurn_ = false;
  }
}

}  // namespace platform::foundation
