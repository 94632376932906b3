#pragma once
// The content of a profile's insights list: the chart card (weekly or monthly), the sessions
// with their delete swipe, and the summary of the profile's totals. Keeps no state; what the
// user does goes back to the screen through the callbacks and the two day bindings.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/insights/insights_view_mode.h"
#include "app/insights/monthly_insights_util.h"
#include "app/insights/weekly_insights_util.h"
#include "core/model/blocked_profile_session.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileInsightsSections {
  std::shared_ptr<WeeklyInsightsUtil> weeklyViewModel;
  std::shared_ptr<MonthlyInsightsUtil> monthlyViewModel;
  platform::ui::Binding<std::optional<WeeklyDayAggregate>> selectedWeekDay;
  platform::ui::Binding<std::optional<MonthlyDayAggregate>> selectedMonthDay;
  InsightsViewMode viewMode = InsightsViewMode::month;
  std::vector<BlockedProfileSession::Ptr> sessions;
  std::string sessionsSectionTitle;
  bool showsSummary = true;
  double totalFocusTime = 0;
  double totalBreakTime = 0;
  platform::foundation::UUID profileId;
  std::function<void(const BlockedProfileSession::Ptr&)> onSelectSession;
  std::function<void(const BlockedProfileSession::Ptr&)> onDeleteSession;

  platform::ui::View body(platform::ui::Context&) const;

 private:
  platform::ui::View chartSection() const;
  platform::ui::View sessionSection() const;
  platform::ui::View summarySection() const;
};

// One icon, label and value line of the summary.
struct InsightsSummaryRow {
  std::string icon;
  std::string label;
  std::string value;
  platform::ui::View body(platform::ui::Context&) const;
};

// One session of the list: its day, its length and its break minutes.
struct SessionRow {
  BlockedProfileSession::Ptr session;
  platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace murvi
