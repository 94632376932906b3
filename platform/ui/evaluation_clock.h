#pragma once
// The time of the evaluation in progress: one device-clock read per evaluation, shared by
// every timer text and timeline in it (and not a file read per node).

#include <cstdint>
#include <optional>

#include "platform/foundation/date.h"

namespace platform::ui {

platform::foundation::Date evaluationNow();

// A number of the evaluation in progress, new for each, 0 outside any: what a value read once
// an evaluation is kept under (a store's version, a setting every row draws with), so that all
// of one frame sees one reading and the next frame reads again.
std::uint64_t evaluationSerial();

// Fixes evaluationNow() and evaluationSerial() while alive (the runtime holds one during each
// evaluation).
class ScopedEvaluationClock {
 public:
  explicit ScopedEvaluationClock(platform::foundation::Date now);
  ~ScopedEvaluationClock();
  ScopedEvaluationClock(const ScopedEvaluationClock&) = delete;
  ScopedEvaluationClock& operator=(const ScopedEvaluationClock&) = delete;

 private:
  std::optional<platform::foundation::Date> previous_;
  std::uint64_t previousSerial_;
};

}  // namespace platform::ui
