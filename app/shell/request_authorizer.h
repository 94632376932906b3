#pragma once
// The program's view of its Screen Time authorization for the individual user, and the request
// for it. Failures are reported only through the published values.

#include <string>

#include "platform/ui/observable.h"

namespace murvi {

class RequestAuthorizer : public platform::ui::Observable {
 public:
  platform::ui::Published<bool> isAuthorized{this, false};
  platform::ui::Published<bool> showAuthorizationError{this, false};
  platform::ui::Published<std::string> authorizationErrorMessage{this, ""};

  // Refreshes `isAuthorized` from the current status (published shortly after); never prompts.
  void requestAuthorization();
  // Asks the system, prompting the user when needed.
  void requestIndividualAuthorization();
};

}  // namespace murvi
