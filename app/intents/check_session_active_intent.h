#pragma once
// Answers whether apps are being blocked right now (a session on a break blocks nothing).

#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class CheckSessionActiveIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "CheckSessionActiveIntent",
            .title = "Check if Murvi Session is Active",
            .openAppWhenRun = false,
            .isDiscoverable = true};
  }

  ModelContainerDependency modelContainer;

  // Never throws.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
