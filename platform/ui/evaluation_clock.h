#pragma once
// The time of the evaluation in progress: one device-clock read per evaluation, shared by
// every timer text and timeline in it (and not a file read per node).

#include <optional>

#include "platform/foundation/date.h"

namespace platform::ui {

platform::foundation::Date evaluationNow();

// Fixes evaluationNow() while alive (the runtime holds one during each evaluation).
class ScopedEvaluationClock {
 public:
  explicit ScopedEvaluationClock(platform::foundation::Date now);
  ~ScopedEvaluationClock();
  ScopedEvaluationClock(const ScopedEvaluationClock&) = delete;
  ScopedEvaluationClock& operator=(const ScopedEvaluationClock&) = delete;

 private:
  std::optional<platform::foundation::Date> previous_;
};

}  // namespace platform::ui
