/*
 * Keeps the activity families in one fixed table and scans it to go from a family to its text or
 * size, and from text back to a family.
 */
#include "platform/widgets/activity_family.h"

namespace platform::widgets {

const std::vector<ActivityFamilyInfo>& activityFamilies() {
  // A 6.1-inch phone's lock screen; the small family is a paired watch's and a car's.
  static const std::vector<ActivityFamilyInfo> table = {
      {ActivityFamily::small, "small", {170, 84}, "a paired watch's Smart Stack and CarPlay"},
      {ActivityFamily::medium, "medium", {360, 160}, "the lock screen and its banners"},
  };
  return table;
}

namespace {
const ActivityFamilyInfo& info(ActivityFamily family) {
  for (const auto& entry : activityFamilies())
    if (entry.family == family) return entry;
  // A value with no entry is treated as the last one, medium, which is also the environment key's
  // default, so medium has to stay last.
  return activityFamilies().back();
}
}  // namespace

std::string_view rawValue(ActivityFamily family) { return info(family).rawValue; }

std::optional<ActivityFamily> activityFamilyFromRawValue(std::string_view raw) {
  for (const auto& entry : activityFamilies())
    if (entry.rawValue == raw) return entry.family;
  // Text must match exactly: "Medium" gives no family.
  return std::nullopt;
}

ui::Size displaySize(ActivityFamily family) { return info(family).size; }

}  // namespace platform::widgets
