/*
 * Has the shared controller pause the session and names the paused profile in the reply; a refusal
 * leaves as an exception.
 */
#include "app/intents/pause_active_session_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult PauseActiveSessionIntent::perform() {
  auto name = StrategyManager::shared().pauseActiveSession(modelContainer->mainContext());
  return platform::intents::IntentResult::result({"Paused profile: " + name});
}

}  // namespace murvi
