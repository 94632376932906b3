/*
 * Carries the wanted state as a bool and the profile as identifier text. perform() parses the text
 * and passes both to the shared controller, so the control asks for on or off outright and not for
 * a toggle.
 */
#pragma once
// The profile control's action: turns a profile's session on or off.

#include <string>
#include <vector>

#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class ProfileControlIntent : public platform::intents::SetValueIntent<bool> {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "ProfileControlIntent",
            .title = "Set Murvi Profile State",
            .openAppWhenRun = false,
            .isDiscoverable = false};
  }

  // Plain text, not a profile entity; text that is no valid UUID makes perform() throw
  // profileUnavailable before the controller is asked.
  platform::intents::IntentParameter<std::string> profileID{"Profile ID"};
  ModelContainerDependency modelContainer;

  ProfileControlIntent() : SetValueIntent("Active") {}
  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("profileID", profileID),
            platform::intents::bind("value", value)};
  }
  // Throws MurviControlError.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
