#pragma once
// The activity view a user picks when configuring the home-screen profile widget. The main
// program and the widget extension carry the same type, so both convert the same raw values.

#include <array>
#include <optional>
#include <string_view>

namespace murvi {

enum class WidgetActivityPeriod { week, month };

struct WidgetActivityPeriodInfo {
  static constexpr std::array<WidgetActivityPeriod, 2> allCases{WidgetActivityPeriod::week,
                                                                WidgetActivityPeriod::month};
  // The name the configuration shows for the parameter's type.
  static constexpr std::string_view typeDisplayName = "Activity view";
};

std::string_view rawValue(WidgetActivityPeriod period);  // "week", "month"
// Exact match only: "Week" gives no value.
std::optional<WidgetActivityPeriod> widgetActivityPeriodFromRawValue(std::string_view raw);
std::string_view displayText(WidgetActivityPeriod period);  // "Weekly chart", "Monthly grid"

}  // namespace murvi
