#include "platform/ui/evaluation_clock.h"

#include "platform/foundation/clock.h"

namespace platform::ui {

namespace {
thread_local std::optional<platform::foundation::Date> current;
}

platform::foundation::Date evaluationNow() {
  return current ? *current : platform::foundation::Clock::now();
}

ScopedEvaluationClock::ScopedEvaluationClock(platform::foundation::Date now) : previous_(current) {
  current = now;
}

ScopedEvaluationClock::~ScopedEvaluationClock() { current = previous_; }

}  // namespace platform::ui
