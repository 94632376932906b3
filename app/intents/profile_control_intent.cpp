#include "core/strategies/profile_control_intent.h"

#include "app/intents/model_container_dependency.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/uuid.h"
#include "platform/intents/intent_result.h"

namespace murvi {

// The main program's perform: the one that does the work.
platform::intents::IntentResult ProfileControlIntent::perform() {
  ModelContainerDependency modelContainer;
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
