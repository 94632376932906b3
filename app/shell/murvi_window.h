#pragma once
// The content of the program's one window: the home screen, and the window's own reaction to a
// change of the theme colour, which the running session's Live Activity takes on.

#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct MurviWindow {
  // The shared container's main context; outlives the window.
  platform::data::ModelContext* context = nullptr;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
