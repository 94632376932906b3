#pragma once
// The first-run introduction: the current step's screen in a scrolling area above the stepper.
// Continue on the last step asks the host for Screen Time access; the host ends the
// introduction once access is granted. Nothing is stored: the step lives as long as the view.

#include <functional>

#include "platform/ui/ui.h"

namespace murvi {

struct AnimatedIntroContainer {
  std::function<void()> onRequestAuthorization;
  int totalSteps = 3;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
