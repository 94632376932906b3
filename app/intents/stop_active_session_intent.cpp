/*
 * Loads the active session, checks that its profile allows a stop from the background, and has the
 * shared controller stop it. A refusal is returned as false with its reason, not thrown, so a
 * shortcut can go on and branch on it.
 */
#include "app/intents/stop_active_session_intent.h"

#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

using platform::intents::IntentResult;

IntentResult StopActiveSessionIntent::perform() {
  auto& manager = StrategyManager::shared();
  auto& context = modelContainer->mainContext();
  manager.loadActiveSession(context);
  auto session = manager.activeSession.get();
  auto profile = session ? session->blockedProfile() : nullptr;
  if (profile && manager.isBlocking()) {
    // Copied before the stop, so the reply does not need the profile afterwards.
    const auto name = profile->name();
    if (profile->disableBackgroundStops()) {
      return IntentResult::result(false, {"Background stop disabled for profile: " + name});
    }
    manager.stopSessionFromBackground(profile->id(), context);
    if (auto message = manager.errorMessage.get()) {
      // The refusal goes back to whoever ran the intent, not to a later alert in the app.
      manager.errorMessage = std::nullopt;
      return IntentResult::result(false, {*message});
    }
    return IntentResult::result(true, {"Stopped profile: " + name});
  }
  // Nothing to stop counts as success.
  return IntentResult::result(true, {"No active Murvi session to stop"});
}

}  // namespace murvi
