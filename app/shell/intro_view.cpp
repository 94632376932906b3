/*
 * Wraps the animated introduction, handing it the authorization callback, and attaches an alert
 * whose visibility and message come from the shared authorizer, so a failure recorded there shows
 * over whichever step is open.
 */
#include "app/shell/intro_view.h"

#include "app/settings/animated_intro_container.h"
#include "app/shell/request_authorizer.h"

namespace murvi {

namespace ui = platform::ui;

ui::View IntroView::body(ui::Context& ctx) const {
  auto& authorizer = ctx.environment<RequestAuthorizer>();
  return ui::embed(AnimatedIntroContainer{onRequestAuthorization, 3})
      .alert("Screen Time Authorization Failed", authorizer.showAuthorizationError.binding(),
             {ui::Button(
                  "OK", [] {}, ui::ButtonRole::cancel)
                  .identifier("introErrorOk")},
             authorizer.authorizationErrorMessage.get());
}

}  // namespace murvi
