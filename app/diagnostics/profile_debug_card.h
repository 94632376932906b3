#pragma once
// Everything a profile holds besides its selection, domains and schedule.

#include "core/model/blocked_profiles.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileDebugCard {
  BlockedProfiles::Ptr profile;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
