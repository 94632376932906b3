#pragma once
// The "Activity" card of the home screen: a chart of focus time (the four-week heatmap, the
// weekly bars or the monthly grid, as stored), a chosen day's profiles under it, and a sheet to
// hide the chart or switch its type. The two settings live in the standard defaults.

#include <functional>
#include <vector>

#include "app/home/dashboard_insights_context.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/shared_list.h"
#include "platform/ui/ui.h"

namespace murvi {

struct BlockedSessionsHabitTracker {
  platform::foundation::SharedList<BlockedProfileSession::Ptr> sessions;
  platform::foundation::SharedList<BlockedProfiles::Ptr> profiles;
  std::function<void(const DashboardInsightsContext&)> onInsightsTapped;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
