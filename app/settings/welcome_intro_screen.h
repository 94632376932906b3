#pragma once
// Step one of the first-run introduction: a welcome, the product's sticker logo with four
// strategy stickers circling it, and a tagline, brought in by a timed entrance.

#include "platform/ui/ui.h"

namespace murvi {

struct WelcomeIntroScreen {
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
