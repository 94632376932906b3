#pragma once
// Takes a break from the running session.

#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class StartBreakIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "StartBreakIntent",
            .title = "Start Murvi Break",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  ModelContainerDependency modelContainer;

  // Throws BreakSessionError when no break can be taken.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
