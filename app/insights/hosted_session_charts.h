#pragma once
// The weekly and monthly charts for a caller that keeps nothing of its own (the home screen's
// activity card): each owns its computation over the given profiles and its picked day, and
// tells the caller the picked day's date, or none when the pick is cleared.

#include <functional>
#include <optional>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HostedWeeklySessionChart {
  std::vector<BlockedProfiles::Ptr> profiles;
  std::function<void(std::optional<platform::foundation::Date>)> onDateSelected;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

struct HostedMonthlySessionChart {
  std::vector<BlockedProfiles::Ptr> profiles;
  std::function<void(std::optional<platform::foundation::Date>)> onDateSelected;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
