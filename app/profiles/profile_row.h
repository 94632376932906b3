#pragma once
// One row of the profile list: the shared profile summary in its compact form, with the apps
// and domains line and without the status line.

#include <memory>

#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfiles;

struct ProfileRow {
  std::shared_ptr<BlockedProfiles> profile;
  bool isActive = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
