#pragma once
// The first-run introduction the home screen covers itself with while "showIntroScreen" is
// true: the three steps from the welcome to the Screen Time request, whose last Continue calls
// `onRequestAuthorization`, and the alert for a refused authorization.

#include <functional>

#include "platform/ui/ui.h"

namespace murvi {

struct IntroView {
  std::function<void()> onRequestAuthorization;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
