#include "core/strategies/break_control_intent.h"

#include "app/intents/model_container_dependency.h"
#include "core/model/blocked_profile_session.h"
#include "core/strategies/break_session_error.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/intents/intent_result.h"

namespace murvi {

// The main program's perform: the one that does the work.
platform::intents::IntentResult BreakControlIntent::perform() {
  ModelContainerDependency modelContainer;
  auto& manager = StrategyManager::shared();
  const bool wanted = *value;
  auto& context = modelContainer->mainContext();
  manager.syncSnapshotsToSessions(context);
  auto running = BlockedProfileSession::mostRecentActiveSession(context);
  if (!running) {
    if (wanted) throw BreakSessionError::noActiveSession();
    return platform::intents::IntentResult::result();
  }
  // The control drew itself for one session; one that ended or was replaced since (by the
  // monitor extension, say) must not get its break.
  if (running->id() != *sessionID) throw MurviControlError::sessionChanged();
  if (wanted) {
    manager.startBreak(context);
  } else {
    manager.stopBreak(context);
  }
  return platform::intents::IntentResult::result();
}

}  // namespace murvi
