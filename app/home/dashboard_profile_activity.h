#pragma once
// One profile's completed focus on one day, as the activity card lists it. A list rebuilt for
// the same day gets new identifiers.

#include "core/model/blocked_profiles.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct DashboardProfileActivity {
  platform::foundation::UUID id;
  BlockedProfiles::Ptr profile;
  double totalTime = 0;  // seconds that fall on the day
  int sessionCount = 0;
};

}  // namespace murvi
