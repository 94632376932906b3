#pragma once
// The sizes a Live Activity is drawn in outside the Dynamic Island, and where the system shows
// each. An activity's configuration lists the families it supports; the system tells the view
// which one it draws through the environment.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/environment.h"
#include "platform/ui/geometry.h"

namespace platform::widgets {

enum class ActivityFamily { small, medium };

struct ActivityFamilyInfo {
  ActivityFamily family;
  std::string_view rawValue;
  ui::Size size;             // in points
  std::string_view shownOn;  // the places the system draws it
};

// Every family, in the platform's order.
const std::vector<ActivityFamilyInfo>& activityFamilies();
std::string_view rawValue(ActivityFamily family);  // "small", "medium"
std::optional<ActivityFamily> activityFamilyFromRawValue(std::string_view raw);
ui::Size displaySize(ActivityFamily family);

// The family being drawn; the lock screen's, medium, outside a supplemental family.
inline const ui::EnvironmentKey<ActivityFamily> activityFamily{"activityFamily",
                                                               ActivityFamily::medium};

}  // namespace platform::widgets
