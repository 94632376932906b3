#include "app/intents/profile_control_intent.h"

#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/uuid.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult ProfileControlIntent::perform() {
  auto id = platform::foundation::UUID::fromString(*profileID);
  if (!id) throw MurviControlError::profileUnavailable();
  auto& manager = StrategyManager::shared();
  try {
    manager.setSessionActive(*value, *id, modelContainer->mainContext());
  } catch (const MurviControlError&) {
    // The control shows the refusal where it was used; left behind, the app would raise it
    // again later, when it no longer applies.
    manager.errorMessage = std::nullopt;
    throw;
  }
  return platform::intents::IntentResult::result();
}

}  // namespace murvi
