/*
 * Keeps the running evaluation's time and number in per-thread variables, which a scope object
 * sets on construction and puts back on destruction, so nested scopes each see their own.
 */
#include "platform/ui/evaluation_clock.h"

#include <atomic>

#include "platform/foundation/clock.h"

namespace platform::ui {

namespace {
thread_local std::optional<platform::foundation::Date> current;
thread_local std::uint64_t currentSerial = 0;
// Across threads, so that no two evaluations anywhere share a number.
std::atomic<std::uint64_t> lastSerial{0};
}  // namespace

platform::foundation::Date evaluationNow() {
  return current ? *current : platform::foundation::Clock::now();
}

std::uint64_t evaluationSerial() { return currentSerial; }

ScopedEvaluationClock::ScopedEvaluationClock(platform::foundation::Date now)
    : previous_(current), previousSerial_(currentSerial) {
  current = now;
  // Incrementing before reading makes the first number 1, which leaves 0 free for no evaluation.
  currentSerial = ++lastSerial;
}

ScopedEvaluationClock::~ScopedEvaluationClock() {
  current = previous_;
  currentSerial = previousSerial_;
}

}  // namespace platform::ui
