#pragma once
// A profile's insights as the home screen presents them in a sheet: the insights screen in its
// own navigation stack with a close button, optionally opened on a week or month and its day.

#include <optional>

#include "app/insights/insights_view_mode.h"
#include "core/model/blocked_profiles.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ProfileInsightsView {
  BlockedProfiles::Ptr profile;
  std::optional<InsightsViewMode> initialViewMode;
  std::optional<platform::foundation::Date> initialSelectedDate;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
