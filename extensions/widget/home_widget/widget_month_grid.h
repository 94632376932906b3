#pragma once
// The month's focus as a calendar grid: columns in the order of the user's week, blank cells
// before day 1, each day filled with the theme colour more strongly the longer it was focused,
// the entry's day ringed. Circles or rounded squares, with or without weekday initials and day
// numbers, as the family asks.

#include "extensions/widget/home_widget/profile_widget_entry.h"
#include "platform/ui/ui.h"

namespace murvi {

struct WidgetMonthGrid {
  ProfileWidgetEntry entry;
  bool showsNumbers = false;
  bool showsWeekdays = false;
  bool usesCircles = false;

  struct Metrics {
    int rows = 1;
    double rowHeight = 0;
    double columnWidth = 0;
    double circleSize = 0;
    bool operator==(const Metrics&) const = default;
  };
  static Metrics metrics(int cellCount, bool showsWeekdays, platform::ui::Size size);
  // The fill opacity of a day with focus; halved in the dark appearance.
  static double focusOpacity(double duration, bool dark);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  platform::ui::View weekdayRow() const;
  platform::ui::View dayCell(const WidgetActivityDay& day, const Metrics& m, bool dark) const;
};

}  // namespace murvi
