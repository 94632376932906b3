#pragma once
// Stops whatever session runs, and answers whether it could.

#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class StopActiveSessionIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "StopActiveSessionIntent",
            .title = "Stop Active Murvi Session",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  ModelContainerDependency modelContainer;

  // True after a stop or when nothing ran; false with the reason when the stop was refused.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
