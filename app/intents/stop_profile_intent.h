/*
 * The profile comes in as an entity, but perform() passes only its identifier to the shared
 * controller, so a name that has changed since does no harm. Success has no value or sentence; a
 * refusal is thrown, unlike in StopActiveSessionIntent, which returns false with the reason.
 */
#pragma once
// Stops a chosen profile's session from Shortcuts or Siri.

#include <vector>

#include "app/intents/blocked_profile_entity.h"
#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class StopProfileIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "StopProfileIntent",
            .title = "Stop Murvi Profile",
            .openAppWhenRun = false,
            .isDiscoverable = true,
            .parameterSummary = "Stop ${profile}"};
  }

  ModelContainerDependency modelContainer;
  platform::intents::IntentParameter<BlockedProfileEntity> profile{"Profile"};

  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("profile", profile)};
  }
  // Throws MurviControlError::actionFailed with the controller's refusal.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
