#pragma once
// The last step of the first-run introduction: why Screen Time access is needed, a shield with
// pulsing rings, and a short trust statement linking to the public source code. The stepper's
// Continue asks for the access on this step.

#include "platform/ui/ui.h"

namespace murvi {

struct PermissionsIntroScreen {
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
