#pragma once
// The list under the activity card's chart once a day is chosen: the date, then each profile
// focused on that day with its focus time and a "View" button that opens its insights.

#include <functional>
#include <vector>

#include "app/home/dashboard_insights_context.h"
#include "app/home/dashboard_profile_activity.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileActivityView {
  platform::foundation::Date selectedDate;
  std::vector<DashboardProfileActivity> activities;
  InsightsViewMode viewMode = InsightsViewMode::week;
  std::function<void(const DashboardInsightsContext&)> onInsightsTapped;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
