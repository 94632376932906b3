#pragma once
// The sheet in which the user picks how long a timed session lasts and whether its stop button
// stays hidden until then. It reports one StrategyTimerData to its caller and closes itself.

#include <functional>
#include <string>
#include <vector>

#include "core/model/strategy_timer_data.h"
#include "platform/ui/ui.h"

namespace murvi {

struct TimerDurationView {
  std::string profileName;
  std::string actionTitle;
  std::function<void(const StrategyTimerData&)> onDurationSelected;
  double durationMinutes = 60;  // the starting value, not clamped
  bool isSliding = false;
  bool hideStopButton = false;
  double minMinutes = 15;
  double maxMinutes = 1439;
  double smallIncrement = 5;
  double largeIncrement = 15;
  std::vector<double> snapPoints{15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 1440};
  double snapThreshold = 10;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // "45m", "1h", "1h 30m", "24h".
  static std::string formattedDuration(double minutes);
  // The snap point within the threshold of `minutes` (of two equally near, the earlier one).
  static std::optional<double> snapToNearestPoint(double minutes, const std::vector<double>& points,
                                                  double threshold);
};

// The minus, slider and plus row the timer and pause sheets share.
platform::ui::View durationAdjustmentRow(platform::ui::Binding<double> duration, double minimum,
                                         double maximum, double increment,
                                         std::vector<double> snapPoints, double snapThreshold,
                                         const std::string& minimumLabel,
                                         const std::string& maximumLabel,
                                         const platform::ui::Color& themeColor);

}  // namespace murvi
