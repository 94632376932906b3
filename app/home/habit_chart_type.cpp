/*
 * Maps each chart type to its texts and icon and turns a stored text back into a type. Everything
 * hangs on rawValue, which is both the name shown to the user and the form the type is read back
 * from.
 */
#include "app/home/habit_chart_type.h"

namespace murvi {

const std::vector<HabitChartType>& HabitChartTypes::allCases() {
  static const std::vector<HabitChartType> cases{HabitChartType::fourWeek, HabitChartType::weekly,
                                                 HabitChartType::monthly};
  return cases;
}

// Rewording a text here means that a value saved earlier no longer matches, and `current` then
// falls back to the four-week chart.
std::string HabitChartTypes::rawValue(HabitChartType type) {
  switch (type) {
    case HabitChartType::weekly:
      return "Weekly View";
    case HabitChartType::monthly:
      return "Monthly View";
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enum.
    case HabitChartType::fourWeek:
      break;
  }
  return "4 Week Activity";
}

// Searches by way of rawValue, so there is no second table to keep in step, but a type must be in
// allCases to be found.
std::optional<HabitChartType> HabitChartTypes::fromRawValue(const std::string& text) {
  for (auto type : allCases())
    if (rawValue(type) == text) return type;
  return std::nullopt;
}

HabitChartType HabitChartTypes::current(const std::string& stored) {
  return fromRawValue(stored).value_or(HabitChartType::fourWeek);
}

std::string HabitChartTypes::symbol(HabitChartType type) {
  switch (type) {
    case HabitChartType::weekly:
      return "calendar.badge.clock";
    case HabitChartType::monthly:
      return "calendar";
    case HabitChartType::fourWeek:
      break;
  }
  return "calendar.day.timeline.left";
}

std::string HabitChartTypes::description(HabitChartType type) {
  switch (type) {
    case HabitChartType::weekly:
      return "See your week-by-week focus patterns with bar charts";
    case HabitChartType::monthly:
      return "Track your monthly progress with a calendar grid";
    case HabitChartType::fourWeek:
      break;
  }
  return "View your last 28 days of focus time in a heatmap calendar";
}

}  // namespace murvi
