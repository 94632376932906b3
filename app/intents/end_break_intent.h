#pragma once
// Ends the running break, so that the session blocks again.

#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class EndBreakIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "EndBreakIntent",
            .title = "End Murvi Break",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  ModelContainerDependency modelContainer;

  // Throws the store's save error only.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
