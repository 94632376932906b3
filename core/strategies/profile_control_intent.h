#pragma once
// The profile control's action: turns a profile's session on or off. One declaration for both
// programs that know it: the widget extension's control carries it and the main program
// performs it. Each program defines `perform` for itself: the main program's does the work
// (app/intents); the extension's only asks the user to open the app.

#include <string>
#include <utility>
#include <vector>

#include "platform/intents/app_intent.h"

namespace murvi {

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
  // Throws MurviControlError: in the main program when the profile cannot be set as asked, in
  // the widget extension always (appUnavailable).
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
