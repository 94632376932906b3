#pragma once
// Returns the running session as an entity, for later steps of a shortcut.

#include <vector>

#include "app/intents/active_session_info_entity.h"
#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class GetActiveSessionInfoIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "GetActiveSessionInfoIntent",
            .title = "Get Active Session Info",
            .openAppWhenRun = false,
            .isDiscoverable = true,
            .returnedEntity = platform::intents::entityTypeDescription<ActiveSessionInfoEntity>()};
  }

  ModelContainerDependency modelContainer;

  // The session, or no value when none runs; never throws.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
