/*
 * Has the shared controller load the active session, then returns it as an entity with a sentence
 * naming its profile, or an empty value when none is active.
 */
#include "app/intents/get_active_session_info_intent.h"

#include <optional>

#include "app/intents/active_session_info_entity.h"
#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult GetActiveSessionInfoIntent::perform() {
  auto& manager = StrategyManager::shared();
  manager.loadActiveSession(modelContainer->mainContext());
  auto session = manager.activeSession.get();
  if (session && session->isActive()) {
    auto profile = session->blockedProfile();
    return platform::intents::IntentResult::result(
        ActiveSessionInfoEntity::from(*session),
        {(profile ? profile->name() : std::string()) + " is active."});
  }
  // The empty optional still names the entity type, so later steps get the same kind of value.
  return platform::intents::IntentResult::result(std::optional<ActiveSessionInfoEntity>(),
                                                 {"No Murvi session is active."});
}

}  // namespace murvi
