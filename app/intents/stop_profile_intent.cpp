#include "app/intents/stop_profile_intent.h"

#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult StopProfileIntent::perform() {
  auto& manager = StrategyManager::shared();
  const auto profileId = profile->id;
  auto& context = modelContainer->mainContext();
  manager.stopSessionFromBackground(profileId, context);
  if (auto message = manager.errorMessage.get()) {
    // The refusal goes back to whoever ran the intent; left behind, the app would raise it
    // again later, when it no longer applies.
    manager.errorMessage = std::nullopt;
    throw MurviControlError::actionFailed(*message);
  }
  return platform::intents::IntentResult::result();
}

}  // namespace murvi
