/*
 * Asks the shared controller for a break and words its answer.
 */
#include "app/intents/start_break_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult StartBreakIntent::perform() {
  // A repeated request is no error: startedNow is false and the sentence says so.
  auto [name, startedNow] = StrategyManager::shared().startBreak(modelContainer->mainContext());
  return platform::intents::IntentResult::result(
      {startedNow ? "Started a break from " + name + "."
                  : "A break is already active for " + name + "."});
}

}  // namespace murvi
