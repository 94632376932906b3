#pragma once
// The break control's action: starts or ends a break of the session that the control shows.

#include <string>
#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class BreakControlIntent : public platform::intents::SetValueIntent<bool> {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "BreakControlIntent",
            .title = "Set Murvi Break State",
            .openAppWhenRun = false,
            .isDiscoverable = false};
  }

  platform::intents::IntentParameter<std::string> sessionID{"Session ID"};
  ModelContainerDependency modelContainer;

  BreakControlIntent() : SetValueIntent("On Break") {}
  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("sessionID", sessionID),
            platform::intents::bind("value", value)};
  }
  // Throws MurviControlError::sessionChanged when the running session is not the control's,
  // and the controller's break errors.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
