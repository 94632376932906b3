#pragma once
// The insights screen of one profile: the chart of a week or month, the sessions of the chosen
// period or picked day, and the profile's totals, under a period menu. It opens a session's
// details and the week and month pickers, and deletes one session or all completed ones after
// a confirmation. A caller may ask for a view mode and day to be applied once.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/insights/insights_filter.h"
#include "app/insights/monthly_insights_util.h"
#include "app/insights/profile_insights_util.h"
#include "app/insights/weekly_insights_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileInsightsContent {
  BlockedProfiles::Ptr profile;
  std::optional<InsightsViewMode> initialViewMode;
  std::optional<platform::foundation::Date> initialSelectedDate;
  // The main context, which lists and deletes the sessions; outlives the screen.
  platform::data::ModelContext* modelContext = nullptr;

  platform::ui::View body(platform::ui::Context& ctx) const;

  struct InsightsAlertIdentifier {
    enum class AlertType { deleteSession, error };
    AlertType id = AlertType::error;
    BlockedProfileSession::Ptr session;
    std::optional<std::string> errorMessage;
    bool operator==(const InsightsAlertIdentifier&) const = default;
  };

  // The three computations, made once per screen.
  struct ViewModels {
    std::shared_ptr<WeeklyInsightsUtil> weekly;
    std::shared_ptr<MonthlyInsightsUtil> monthly;
    std::shared_ptr<ProfileInsightsUtil> profileInsights;
  };

  // The screen's state and what its handlers change.
  struct Screen;

  // The span the screen lists sessions of: the week or month shown, narrowed to the picked day;
  // none when every session is listed.
  static std::optional<std::pair<platform::foundation::Date, platform::foundation::Date>>
  shownPeriod(InsightsViewMode viewMode, const ViewModels& models,
              std::optional<platform::foundation::Date> selectedDay);

  // The profile's completed sessions of the period (and picked day), newest first.
  static std::vector<BlockedProfileSession::Ptr> shownSessions(
      const std::vector<BlockedProfileSession::Ptr>& allSessions,
      const platform::foundation::UUID& profileId, InsightsViewMode viewMode,
      const ViewModels& models, std::optional<platform::foundation::Date> selectedDay);
};

}  // namespace murvi
