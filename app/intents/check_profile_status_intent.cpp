#include "app/intents/check_profile_status_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult CheckProfileStatusIntent::perform() {
  auto& manager = StrategyManager::shared();
  manager.loadActiveSession(modelContainer->mainContext());
  auto session = manager.activeSession.get();
  auto activeProfile = session ? session->blockedProfile() : nullptr;
  const bool active = activeProfile && activeProfile->id() == profile->id;
  // The name as the query resolved it, not as the store has it now.
  return platform::intents::IntentResult::result(
      active, {profile->name + (active ? " is currently active." : " is not active.")});
}

}  // namespace murvi
