#include "app/intents/start_profile_intent.h"

#include "core/model/blocked_profile_session.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

platform::intents::IntentResult StartProfileIntent::perform() {
  auto& manager = StrategyManager::shared();
  const auto profileId = profile->id;
  auto& context = modelContainer->mainContext();
  // The controller reports a refusal only through its message, which it does not clear before
  // a start; cleared here, a message afterwards is this start's own.
  manager.errorMessage = std::nullopt;
  manager.startSessionFromBackground(profileId, context, *durationInMinutes);
  if (auto message = manager.errorMessage.get()) {
    // The refusal goes back to whoever ran the intent, not to a later alert in the app.
    manager.errorMessage = std::nullopt;
    throw MurviControlError::actionFailed(*message);
  }

  // A start can also end without a message (another profile's session already runs); the
  // store tells whether this profile runs now.
  manager.syncSnapshotsToSessions(context);
  auto running = BlockedProfileSession::mostRecentActiveSession(context);
  auto runningProfile = running ? running->blockedProfile() : nullptr;
  if (runningProfile && runningProfile->id() == profileId) {
    return platform::intents::IntentResult::result();
  }
  if (running) throw MurviControlError::anotherProfileActive();
  throw MurviControlError::actionFailed("Murvi could not update the profile. Try again.");
}

}  // namespace murvi
