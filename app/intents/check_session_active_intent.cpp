/*
 * Has the shared controller load the active session, then answers with a yes or no and a matching
 * sentence.
 */
#include "app/intents/check_session_active_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult CheckSessionActiveIntent::perform() {
  auto& manager = StrategyManager::shared();
  manager.loadActiveSession(modelContainer->mainContext());
  // During a break the reply is the same as with no session at all.
  if (manager.isBlocking() && !manager.isBreakActive()) {
    return platform::intents::IntentResult::result(true, {"A Murvi session is currently active."});
  }
  return platform::intents::IntentResult::result(false, {"No Murvi session is active."});
}

}  // namespace murvi
