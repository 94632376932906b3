#pragma once
// Makes a view arrive: when it comes on screen it fades in from transparent and springs into
// place from `slideOffset` points below (above for a negative offset), after `delay`.

#include "platform/ui/ui.h"

namespace murvi {

struct FadeInSlideAnimation {
  platform::ui::View content;
  double delay = 0;        // seconds
  double slideOffset = 0;  // points; positive comes up from below
  double duration = 0.5;   // response of the spring, seconds

  platform::ui::View body(platform::ui::Context& ctx) const;
};

platform::ui::View fadeInSlide(platform::ui::View content, double delay = 0,
                               double slideOffset = 20, double duration = 0.5);

}  // namespace murvi
