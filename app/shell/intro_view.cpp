#include "app/shell/intro_view.h"

#include "app/shell/request_authorizer.h"

namespace murvi {

namespace ui = platform::ui;

ui::View IntroView::body(ui::Context& ctx) const {
  auto& authorizer = ctx.environment<RequestAuthorizer>();
  auto request = onRequestAuthorization;
  // FIXME: the welcome and features steps and the stepper of the onboarding introduction.
  return ui::VStack({
                        ui::Spacer(),
                        ui::Text("Murvi").font(ui::Font::largeTitle()).identifier("intro-title"),
                        ui::Spacer(),
                        ui::Button("Continue",
                                   [request] {
                                     if (request) request();
                                   })
                            .identifier("intro-continue"),
                    })
      .padding(20)
      .alert("Screen Time Authorization Failed", authorizer.showAuthorizationError.binding(),
             {ui::Button(
                  "OK", [] {}, ui::ButtonRole::cancel)
                  .identifier("intro-error-ok")},
             authorizer.authorizationErrorMessage.get());
}

}  // namespace murvi
