/*
 * Publishes the authorization state in two ways: one method reads the current status, the other
 * asks the system and turns the answer into approval or an error text. The published values are
 * set in blocks posted to the main run loop, so they are not yet updated when either method
 * returns. The blocks hold `this`, so the object must outlive them.
 */
#include "app/shell/request_authorizer.h"

#include <iostream>
#include <memory>

#include "platform/app/authorization_center.h"
#include "platform/foundation/run_loop.h"

namespace murvi {

using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;
using platform::foundation::RunLoop;

void RequestAuthorizer::requestAuthorization() {
  bool approved =
      AuthorizationCenter::shared().authorizationStatus() == AuthorizationStatus::approved;
  RunLoop::main().post([this, approved] { isAuthorized = approved; });
}

void RequestAuthorizer::requestIndividualAuthorization() {
  // The answer comes later, on the run loop: the program keeps serving taps, links and intents
  // while the system's prompt is up.
  AuthorizationCenter::shared().requestAuthorization(
      [this](std::optional<platform::app::AuthorizationError> error) {
        if (!error) {
          std::cout << "Individual authorization successful" << std::endl;
          RunLoop::main().post([this] { isAuthorized = true; });
          return;
        }
        // The text is built here and copied into the block, because `error` ends with this
        // callback.
        auto message = error->localizedDescription + "\n\nDomain: " + error->domain +
                       "\nCode: " + std::to_string(error->code);
        RunLoop::main().post([this, message] {
          isAuthorized = false;
          authorizationErrorMessage = message;
          showAuthorizationError = true;
        });
      });
}

}  // namespace murvi
