#pragma once
// What the home-screen widget draws behind every family: the system background of the
// appearance, nothing on it.

#include "platform/ui/ui.h"

namespace murvi {

struct ProfileWidgetBackground {
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
