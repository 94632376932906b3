#pragma once
// Pauses the running session, for profiles whose strategy has a pause.

#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class PauseActiveSessionIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "PauseActiveSessionIntent",
            .title = "Pause Active Murvi Session",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  ModelContainerDependency modelContainer;

  // Throws PauseActiveSessionError.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
