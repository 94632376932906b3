/*
 * Each helper takes the callback out of a sheet and posts a job that calls it with the given
 * answer, so nothing happens until the test runs the main loop. The callback is copied before
 * posting, so the sheet need not live until the job runs.
 */
#pragma once
// Answers the sheets a strategy returns the way a user would in the app: the choice reaches the
// sheet's callback on the main run loop, as the unlock screens deliver it.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "core/strategies/strategy_sheet.h"
#include "platform/foundation/run_loop.h"

namespace murvi::testing {

// The reference points into the caller's optional, so it is valid only while that sheet exists. A
// wrong or missing sheet throws, since a function returning a reference has no empty result to
// give and GoogleTest reports the exception as a failure.
template <class Sheet>
const Sheet& sheetAs(const std::optional<StrategySheet>& sheet) {
  if (!sheet) throw std::logic_error("no sheet was returned");
  if (auto* s = std::get_if<Sheet>(&*sheet)) return *s;
  throw std::logic_error("a different sheet was returned");
}

inline void post(std::function<void()> job) {
  platform::foundation::RunLoop::main().post(std::move(job));
}

inline void chooseTimer(const std::optional<StrategySheet>& sheet, StrategyTimerData data) {
  auto callback = sheetAs<TimerDurationSheet>(sheet).onDurationSelected;
  post([callback, data] { callback(data); });
}

inline void choosePause(const std::optional<StrategySheet>& sheet, std::int64_t minutes) {
  auto callback = sheetAs<PauseDurationSheet>(sheet).onDurationSelected;
  post([callback, minutes] { callback(minutes); });
}

inline void chooseAccess(const std::optional<StrategySheet>& sheet, std::int64_t minutes,
                         std::int64_t opens, std::optional<std::int64_t> resetHours) {
  auto callback = sheetAs<SoftUnblockConfigurationSheet>(sheet).onStart;
  post([callback, minutes, opens, resetHours] { callback(minutes, opens, resetHours); });
}

inline void scanCode(const std::optional<StrategySheet>& sheet, std::string text) {
  auto callback = sheetAs<CodeScannerSheet>(sheet).onScanResult;
  post([callback, text] { callback(CodeScanOutcome{CodeScanResult{text}}); });
}

// Delivers a failure through the same callback as a successful scan; the kind is fixed and only
// the description varies.
inline void failScan(const std::optional<StrategySheet>& sheet, std::string description) {
  auto callback = sheetAs<CodeScannerSheet>(sheet).onScanResult;
  post([callback, description] {
    callback(CodeScanOutcome{CodeScanError{CodeScanError::Kind::permissionDenied, description}});
  });
}

}  // namespace murvi::testing
