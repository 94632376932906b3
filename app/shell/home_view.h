#pragma once
// The root screen of the program's window: the home dashboard with every presentation of the
// home screen. It turns what the user does there, and what the system delivers (links, quick
// actions, scene activation), into calls on the session controller and the home alerts.

#include <string>
#include <vector>

#include "app/shell/quick_action_manager.h"
#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeView {
  // The shared container's main context; outlives the view.
  platform::data::ModelContext* context = nullptr;

  platform::ui::View body(platform::ui::Context& ctx) const;

  static std::vector<QuickActionManager::ProfileSnapshot> quickActionProfiles(
      const std::vector<BlockedProfiles::Ptr>& profiles);
};

}  // namespace murvi
