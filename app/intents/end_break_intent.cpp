/*
 * Asks the shared controller to end the break and words its answer.
 */
#include "app/intents/end_break_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult EndBreakIntent::perform() {
  auto name = StrategyManager::shared().stopBreak(modelContainer->mainContext());
  // No name means there was no break to end, which is an ordinary reply.
  return platform::intents::IntentResult::result(
      {name ? "Ended the break. " + *name + " is blocking again." : "No Murvi break is active."});
}

}  // namespace murvi
