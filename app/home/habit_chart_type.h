#pragma once
// The three charts of the home screen's activity card, stored by their text.

#include <optional>
#include <string>
#include <vector>

namespace murvi {

enum class HabitChartType { fourWeek, weekly, monthly };

struct HabitChartTypes {
  static constexpr const char* kShowHabitTrackerKey = "showHabitTracker";
  static constexpr const char* kChartTypeKey = "habitChartType";

  static const std::vector<HabitChartType>& allCases();
  static std::string rawValue(HabitChartType type);
  // Only an exact match of a raw value makes a case.
  static std::optional<HabitChartType> fromRawValue(const std::string& text);
  // The case the card draws for a stored text: the heatmap for text that matches none.
  static HabitChartType current(const std::string& stored);
  static std::string symbol(HabitChartType type);
  static std::string description(HabitChartType type);
};

}  // namespace murvi
