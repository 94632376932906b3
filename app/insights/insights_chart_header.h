#pragma once
// The large figure above the weekly and monthly charts: the period's average session under
// "Avg Focus Session", or the picked day's date and total with a button that clears the pick.

#include <functional>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

struct InsightsChartHeader {
  struct PickedDay {
    platform::foundation::Date date;
    double totalSessionTime = 0;
  };

  double averageSessionDuration = 0;
  std::optional<PickedDay> selectedDay;
  std::function<void()> clearSelection;
  // What the spring animation follows: the picked day's identity, or null.
  platform::ui::Json animationKey;

  platform::ui::View body(platform::ui::Context&) const;

 private:
  platform::ui::View averageHeader() const;
  platform::ui::View selectedDayHeader(const PickedDay& day) const;
};

}  // namespace murvi
