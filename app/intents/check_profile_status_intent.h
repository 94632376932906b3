/*
 * The parameter is an entity picked by the user, and perform() compares only its identifier with
 * that of the running session's profile, so renaming a profile does not change the answer. The
 * reply pairs that yes or no with a sentence to show or speak.
 */
#pragma once
// Answers whether a chosen profile is the running one.

#include <vector>

#include "app/intents/blocked_profile_entity.h"
#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class CheckProfileStatusIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "CheckProfileStatusIntent",
            .title = "Murvi Profile Status",
            .openAppWhenRun = false,
            .isDiscoverable = true,
            .parameterSummary = "Check whether ${profile} is active"};
  }

  ModelContainerDependency modelContainer;
  platform::intents::IntentParameter<BlockedProfileEntity> profile{"Profile"};

  // The bound name "profile" is the one that ${profile} in the summary uses; change both together.
  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("profile", profile)};
  }
  // Never throws.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
