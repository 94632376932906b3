/*
 * Connects the host's intent messages to the intents runtime. The constructor registers the
 * container, the intents and the shortcuts provider, and only then lets the phrases' parameter
 * values be read. That first read happens at once, on a later run loop turn, on first use of the
 * runtime or the shortcuts, or with the first main context save, whichever comes first; one
 * pending flag keeps it from being made twice. Later saves of the main context refresh the values
 * again.
 */
#include "app/intents/intent_dispatcher.h"

#include "app/intents/check_profile_status_intent.h"
#include "app/intents/check_session_active_intent.h"
#include "app/intents/end_break_intent.h"
#include "app/intents/get_active_session_info_intent.h"
#include "app/intents/model_container_dependency.h"
#include "app/intents/murvi_shortcuts_provider.h"
#include "app/intents/pause_active_session_intent.h"
#include "app/intents/start_break_intent.h"
#include "app/intents/start_profile_intent.h"
#include "app/intents/stop_active_session_intent.h"
#include "app/intents/stop_profile_intent.h"
#include "core/strategies/break_control_intent.h"
#include "core/strategies/profile_control_intent.h"
#include "platform/app/host_protocol.h"
#include "platform/data/model_context.h"
#include "platform/foundation/run_loop.h"
#include "platform/intents/intent_outcome.h"

namespace murvi {

namespace protocol = platform::app::protocol;
using platform::data::ModelContainer;

IntentDispatcher::IntentDispatcher(ModelContainer& container, FirstRead firstRead) {
  // Comes before any read of the phrases, since the queries that supply the values resolve the
  // container through this key.
  platform::intents::AppDependencyManager::shared().add<ModelContainer>(
      kModelContainerDependencyKey, [&container]() -> ModelContainer& { return container; });

  // perform() finds an intent by its name, so an intent missing from this list cannot be run from
  // the host.
  runtime_.add<StartProfileIntent>();
  runtime_.add<StopProfileIntent>();
  runtime_.add<StopActiveSessionIntent>();
  runtime_.add<PauseActiveSessionIntent>();
  runtime_.add<StartBreakIntent>();
  runtime_.add<EndBreakIntent>();
  runtime_.add<CheckProfileStatusIntent>();
  runtime_.add<CheckSessionActiveIntent>();
  runtime_.add<GetActiveSessionInfoIntent>();
  runtime_.add<BreakControlIntent>();
  runtime_.add<ProfileControlIntent>();
  runtime_.setShortcutsProvider(std::make_unique<MurviShortcutsProvider>());

  parametersPending_ = true;
  if (firstRead == FirstRead::now) readPendingParameters();
  // Only the main context's saves: the phrases read the profiles the program itself shows.
  saves_ = platform::data::ModelContext::observeDidSave(
      [this, main = &container.mainContext()](const platform::data::DidSaveNotification& note) {
        if (note.context != main) return;
        // A save that comes before the put-off first read does that read's work, so the posted
        // turn then finds nothing pending.
        parametersPending_ = false;
        runtime_.updateAppShortcutParameters();
      });
}

void IntentDispatcher::readPendingParameters() const {
  if (!parametersPending_) return;
  parametersPending_ = false;
  runtime_.updateAppShortcutParameters();
}

void IntentDispatcher::readParametersOnNextTurn() {
  // The posted turn may run after the dispatcher is gone; the weak pointer has then expired and
  // the turn does not touch this.
  std::weak_ptr<bool> alive = alive_;
  platform::foundation::RunLoop::main().post([this, alive] {
    if (!alive.expired()) readPendingParameters();
  });
}

IntentDispatcher::~IntentDispatcher() {
  // The registration points at a container that only lives as long as the program's app.
  platform::intents::AppDependencyManager::shared().remove(kModelContainerDependencyKey);
}

protocol::IntentResult IntentDispatcher::perform(const protocol::Intent& intent) {
  auto outcome = runtime_.perform(intent.name, intent.parameters);
  // A failed intent also comes back as a reply, with its error beside the caller's id.
  return {intent.id, outcome.dialog, outcome.value, outcome.error};
}

protocol::Shortcuts IntentDispatcher::shortcuts() const {
  // Makes a put-off first read now, so that the list is not built without the profile values.
  readPendingParameters();
  protocol::Shortcuts reply;
  for (const auto& listing : runtime_.appShortcuts()) reply.shortcuts.push_back(listing);
  for (const auto& listing : runtime_.otherActions()) reply.actions.push_back(listing);
  return reply;
}

}  // namespace murvi
