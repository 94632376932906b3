#pragma once
// What the home screen shows full screen while a session runs: the running-session screen for
// the session controller's active session, its actions turned into calls of the controller and
// of the home screen's stop. Without a running session it draws nothing.

#include <functional>

#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeActiveSessionView {
  platform::data::ModelContext* context = nullptr;  // outlives the view
  std::function<void(const BlockedProfiles::Ptr&)> onStopProfile;

  // Needs the StrategyManager and the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
