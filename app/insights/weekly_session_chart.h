#pragma once
// One week of focus time as a bar chart under a large header. Tapping a bar picks its day; the
// pick lives in the caller's binding and is cleared by the reset button and whenever the view
// model moves to another date.

#include <functional>
#include <memory>
#include <optional>

#include "app/insights/weekly_insights_util.h"
#include "platform/ui/ui.h"

namespace murvi {

struct WeeklySessionChart {
  std::shared_ptr<WeeklyInsightsUtil> viewModel;
  platform::ui::Binding<std::optional<WeeklyDayAggregate>> selectedDay;
  std::function<void(std::optional<platform::foundation::Date>)> onDateSelected;

  platform::ui::View body(platform::ui::Context& ctx) const;

  // The day whose label is `label` in the week as it is now; with none, only clears the pick.
  // Returns whether a day was picked.
  bool selectDay(const std::string& label) const;
  void clearSelection() const;
};

}  // namespace murvi
