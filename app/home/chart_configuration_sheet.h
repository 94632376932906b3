#pragma once
// The "Manage chart" sheet of the activity card: show or hide the chart and pick its type.
// Every change is written at once through the bindings; there is nothing to confirm.

#include <functional>

#include "app/home/habit_chart_type.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ChartConfigurationSheet {
  platform::ui::Binding<bool> showHabitTracker;
  platform::ui::Binding<HabitChartType> chartType;
  std::function<void()> onDismiss;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
