#pragma once
// How many apps, categories and web domains a selection holds.

#include "platform/screentime/family_activity_selection.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SelectedActivityDebugCard {
  platform::screentime::FamilyActivitySelection selection;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
