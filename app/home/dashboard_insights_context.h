#pragma once
// A request to open one profile's insights at one period: the week or month of a picked day.
// Every record gets a fresh `id`, so asking again for the same profile, mode and day after the
// sheet closed opens it again.

#include "app/insights/insights_view_mode.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct DashboardInsightsContext {
  platform::foundation::UUID id;  // new and random for every record
  BlockedProfiles::Ptr profile;
  InsightsViewMode viewMode = InsightsViewMode::week;
  platform::foundation::Date selectedDate;
};

}  // namespace murvi
