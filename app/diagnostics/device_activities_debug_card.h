#pragma once
// The monitored device-activity intervals, each with its kind and, given a profile, whether it
// belongs to it; and the two naming rules the debug report uses too.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/screentime/device_activity_name.h"
#include "platform/ui/ui.h"

namespace murvi {

// The interval's kind, from its name alone ("Break Timer", "Schedule Timer (Legacy)", ...).
std::string activityTypeLabel(const platform::screentime::DeviceActivityName& activity);
bool activityMatchesProfile(const platform::screentime::DeviceActivityName& activity,
                            const platform::foundation::UUID& profileId);

struct DeviceActivitiesDebugCard {
  std::vector<platform::screentime::DeviceActivityName> activities;
  std::optional<platform::foundation::UUID> profileId;
  platform::ui::View body(platform::ui::Context&) const;
};

// A profile's web domains, one bulleted line each.
struct DomainsDebugCard {
  std::vector<std::string> domains;
  platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace murvi
