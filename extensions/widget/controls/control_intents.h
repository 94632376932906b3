#pragma once
// The two control intents as the widget extension declares them: the same names, titles and
// parameters as the app's, so that a control can name its action. The app performs them; the
// extension's own `perform` only tells the user to open the app.

#include <string>

#include "platform/intents/app_intent.h"

namespace murvi {

class BreakControlIntent : public platform::intents::SetValueIntent<bool> {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "BreakControlIntent",
            .title = "Set Murvi Break State",
            .openAppWhenRun = false,
            .isDiscoverable = false,
            .isLiveActivityIntent = true};
  }
  BreakControlIntent() : SetValueIntent("On Break") {}
  explicit BreakControlIntent(std::string id) : BreakControlIntent() {
    sessionID.set(std::move(id));
  }

  platform::intents::IntentParameter<std::string> sessionID{"Session ID"};

  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("sessionID", sessionID),
            platform::intents::bind("value", value)};
  }
  // Throws MurviControlError.appUnavailable.
  platform::intents::IntentResult perform() override;
};

class ProfileControlIntent : public platform::intents::SetValueIntent<bool> {
 public:
  static platform::intents::IntentDescription description() {
    return {.typeName = "ProfileControlIntent",
            .title = "Set Murvi Profile State",
            .openAppWhenRun = false,
            .isDiscoverable = false,
            .isLiveActivityIntent = true};
  }
  ProfileControlIntent() : SetValueIntent("Active") {}
  explicit ProfileControlIntent(std::string id) : ProfileControlIntent() {
    profileID.set(std::move(id));
  }

  platform::intents::IntentParameter<std::string> profileID{"Profile ID"};

  std::vector<platform::intents::ParameterBinding> parameters() override {
    return {platform::intents::bind("profileID", profileID),
            platform::intents::bind("value", value)};
  }
  // Throws MurviControlError.appUnavailable.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
