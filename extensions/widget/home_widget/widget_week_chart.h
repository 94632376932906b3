#pragma once
// The week's focus as seven bars in the theme colour, scaled to the longest day but never to
// less than an hour; the entry's day (not the clock's) is drawn opaque with a bold letter.

#include "extensions/widget/home_widget/profile_widget_entry.h"
#include "platform/ui/ui.h"

namespace platform::foundation {
class DateTexts;
}  // namespace platform::foundation

namespace murvi {

struct WidgetWeekChart {
  ProfileWidgetEntry entry;

  static constexpr double kMinimumScale = 3600;
  // The seconds that fill a well: the longest day, at least an hour.
  static double scaleMaximum(const std::vector<WidgetActivityDay>& week);
  // A day's bar height in a bar area of `areaHeight`; 0 for a day without focus.
  static double barHeight(double duration, double scale, double areaHeight);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  // What every column draws with, made once for the seven.
  struct Looks {
    platform::ui::ShapeStyle well, bar, todayBar, label, todayLabel;
  };
  platform::ui::View column(const WidgetActivityDay& day, bool today, double areaHeight,
                            double scale, const platform::foundation::DateTexts& texts,
                            const Looks& looks) const;
};

}  // namespace murvi
