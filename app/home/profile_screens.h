#pragma once
// The one place where the home screen opens screens that other parts of the program own: the
// profile list, the profile editor, the guided creation, a profile's insights, settings and
// support, and the weekly and monthly charts of the activity card. Each function returns the
// screen to present; where a screen does not exist yet it returns a plain screen that says so,
// so no tap on the home screen ever does nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/insights/insights_view_mode.h"
#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

struct ProfileScreens {
  using Date = platform::foundation::Date;

  // `context` is the shared container's main context, which outlives the screens.
  static platform::ui::View profileList(platform::data::ModelContext* context);
  // No profile: a new one is created.
  static platform::ui::View profileEditor(platform::data::ModelContext* context,
                                          const BlockedProfiles::Ptr& profile);
  static platform::ui::View guidedCreation(platform::data::ModelContext* context);
  static platform::ui::View insights(const BlockedProfiles::Ptr& profile,
                                     std::optional<InsightsViewMode> initialViewMode,
                                     std::optional<Date> initialSelectedDate);
  // The insights body shown beside the profile list on wide screens.
  static platform::ui::View insightsContent(const BlockedProfiles::Ptr& profile);
  // `context` is the shared container's main context, which the repair of stuck blocking needs.
  static platform::ui::View settings(platform::data::ModelContext* context);
  static platform::ui::View support();
};

}  // namespace murvi
