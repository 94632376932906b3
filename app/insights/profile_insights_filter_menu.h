#pragma once
// The insights screen's period menu: this or last month or week, a picked week or month, every
// session, and deleting all sessions. Keeps no state; the screen applies what it reports.

#include <functional>
#include <string>

#include "app/insights/insights_filter.h"
#include "app/insights/monthly_insights_util.h"
#include "app/insights/weekly_insights_util.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileInsightsFilterMenu {
  InsightsFilter selectedFilter = InsightsFilter::thisMonth;
  InsightsViewMode viewMode = InsightsViewMode::month;
  WeeklySummary weekSummary;
  MonthlySummary monthSummary;
  std::function<void(InsightsFilter)> onSelectFilter;
  std::function<void()> onSelectDate;
  std::function<void()> onDeleteAll;

  platform::ui::View body(platform::ui::Context&) const;

  // The menu's label: the current choice's symbol and title.
  std::string labelImage() const;
  std::string labelTitle() const;
};

}  // namespace murvi
