#pragma once
// The thank-you message of a tip's celebration: a pulsing pink heart over two lines of thanks
// that fade and slide in.

#include "platform/ui/ui.h"

namespace murvi {

struct TipThankYouView {
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
