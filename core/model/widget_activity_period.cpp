/*
 * Converts the widget's activity view to its raw value and its display text, and finds the view
 * again from a raw value.
 */
#include "core/model/widget_activity_period.h"

namespace murvi {

std::string_view rawValue(WidgetActivityPeriod period) {
  return period == WidgetActivityPeriod::week ? "week" : "month";
}

std::optional<WidgetActivityPeriod> widgetActivityPeriodFromRawValue(std::string_view raw) {
  // Comparing through rawValue keeps one spelling for both directions: "month" fails on week, then
  // matches the second case.
  for (auto period : WidgetActivityPeriodInfo::allCases) {
    if (rawValue(period) == raw) return period;
  }
  return std::nullopt;
}

std::string_view displayText(WidgetActivityPeriod period) {
  return period == WidgetActivityPeriod::week ? "Weekly chart" : "Monthly grid";
}

}  // namespace murvi
