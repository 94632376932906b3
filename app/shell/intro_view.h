#pragma once
// The first-run introduction the home screen covers itself with while "showIntroScreen" is
// true. The three-step introduction of onboarding is not built yet: in its place stands the one
// step that matters to the home screen, asking for Screen Time access (its Continue calls
// `onRequestAuthorization`, as the last step will), and the authorization failure alert.

#include <functional>

#include "platform/ui/ui.h"

namespace murvi {

struct IntroView {
  std::function<void()> onRequestAuthorization;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
