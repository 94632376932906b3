#pragma once
// The break control's action: starts or ends a break of the session that the control shows.
// One declaration for both programs that know it: the widget extension's control carries it
// and the main program performs it. Each program defines `perform` for itself: the main
// program's does the work (app/intents); the extension's only asks the user to open the app.

#include <string>
#include <utility>
#include <vector>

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
  // In the main program: throws MurviControlError::sessionChanged when the running session is
  // not the control's, and the controller's break errors. In the widget extension: throws
  // MurviControlError::appUnavailable.
  platform::intents::IntentResult perform() override;
};

}  // namespace murvi
