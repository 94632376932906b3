#pragma once
// One month of focus time as a calendar grid, Sunday first, each day's square filled with the
// theme colour in steps of its hours, with a legend of the steps. Tapping a day picks it; the
// pick lives in the caller's binding and only the reset button clears it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/insights/monthly_insights_util.h"
#include "platform/ui/ui.h"

namespace murvi {

struct MonthlySessionChart {
  struct LegendLevel {
    const char* label;
    double opacity;
  };
  static constexpr LegendLevel legendLevels[] = {
      {"<1h", 0.3}, {"1-3h", 0.5}, {"3-5h", 0.7}, {">5h", 0.9}};

  std::shared_ptr<MonthlyInsightsUtil> viewModel;
  platform::ui::Binding<std::optional<MonthlyDayAggregate>> selectedDay;
  std::function<void(std::optional<platform::foundation::Date>)> onDateSelected;

  platform::ui::View body(platform::ui::Context& ctx) const;

  // Rows of seven, Sunday first; places before the 1st and after the last day hold blank
  // records (day 0).
  std::vector<std::vector<MonthlyDayAggregate>> weekRows() const;
  static std::vector<std::vector<MonthlyDayAggregate>> weekRows(const MonthlySummary& summary);
  // The fill of a day with this many hours of focus.
  static platform::ui::Color cellColor(double hours, const platform::ui::Color& theme);
  void selectDay(const MonthlyDayAggregate& day) const;
  void clearSelection() const;
};

}  // namespace murvi
