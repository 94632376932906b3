#pragma once
// Starts a chosen profile from Shortcuts or Siri, without opening the app.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/intents/blocked_profile_entity.h"
#include "app/intents/model_container_dependency.h"
#include "platform/intents/app_intent.h"

namespace murvi {

class StartProfileIntent : public platform::intents::AppIntent {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "StartProfileIntent",
            .title = "Start Murvi Profile",
            .openAppWhenRun = false,
            .isDiscoverable = true,
            .isLiveActivityIntent = true,
            .parameterSummary = "Start ${profile}"};
  }

  ModelContainerDependency modelContainer;
  platform::intents::IntentParameter<BlockedProfileEntity> profile{"Profile"};
  platform::intents::IntentParameter<std::optional<std::int64_t>> durationInMinutes{
      "Duration minutes (Optional)"};

  std::vector<platform::intents::ParameterBinding> parameters() override {
    auto duration = platform::intents::bind("durationInMinutes", durationInMinutes);
    duration.controlStyle = "stepper";
    return {platform::intents::bind("profile", profile), duration};
  }
  // Starts the profile by force, for the duration when one is given (15 to 1440 minutes).
  // Throws MurviControlError when no session of this profile runs afterwards.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
