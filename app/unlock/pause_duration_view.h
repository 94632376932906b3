#pragma once
// The sheet in which the user picks how long a pause of a running session lasts; it reports
// whole minutes to its caller and closes itself. The timer sheet's twin, without the switch.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace murvi {

struct PauseDurationView {
  std::string profileName;
  std::string title;
  std::optional<std::string> description;
  std::string actionTitle;
  std::function<void(std::int64_t minutes)> onDurationSelected;
  double durationMinutes = 15;  // the starting value, not clamped
  bool isSliding = false;
  double minMinutes = 5;
  double maxMinutes = 60;
  double smallIncrement = 5;
  std::vector<double> snapPoints{5, 10, 15, 20, 30, 45, 60};
  double snapThreshold = 3;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
