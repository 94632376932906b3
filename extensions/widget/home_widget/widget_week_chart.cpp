/*
 * Draws the week as columns, each a faint well with a bar rising from its foot and a weekday
 * initial below. The body measures the space once, finds one scale for the whole week and hands
 * both to every column, so the bars can be compared with each other. Calendar, texts and colours
 * are likewise made once and shared.
 */
#include "extensions/widget/home_widget/widget_week_chart.h"

#include <algorithm>

#include "app/ui/theme_manager.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_texts.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace ui = platform::ui;
namespace foundation = platform::foundation;
using ui::View;

double WidgetWeekChart::scaleMaximum(const std::vector<WidgetActivityDay>& week) {
  double longest = 0;
  for (const auto& d : week) longest = std::max(longest, d.duration);
  // A week whose longest day stays within kMinimumScale is drawn against that floor, so a few
  // minutes of focus don't fill the well.
  return longest <= kMinimumScale ? kMinimumScale : longest;
}

double WidgetWeekChart::barHeight(double duration, double scale, double areaHeight) {
  if (duration <= 0) return 0;
  // In an area of 60 with a scale of 7200, 1800 seconds give 15 points; 60 seconds would give 0.5
  // and are raised to 3 so the bar can be seen.
  return std::max(areaHeight * duration / scale, 3.0);
}

View WidgetWeekChart::column(const WidgetActivityDay& day, bool today, double areaHeight,
                             double scale, const foundation::DateTexts& texts,
                             const Looks& looks) const {
  auto shape = [] { return ui::RoundedRectangle(4, true); };
  std::vector<View> well{shape().fill(looks.well)};
  if (day.duration > 0) {
    well.push_back(platform::widgets::widgetAccentable(
        shape()
            .fill(today ? looks.todayBar : looks.bar)
            .frame(ui::Frame{.maxWidth = ui::infinity})
            .frame(std::nullopt, barHeight(day.duration, scale, areaHeight))));
  }
  return ui::VStack({ui::ZStack(well, ui::Alignment::bottom).frame(std::nullopt, areaHeight),
                     ui::Text(texts.narrowWeekday(day.date))
                         .font(ui::Font::system(9, today ? ui::Weight::bold : ui::Weight::medium))
                         .foreground(today ? looks.todayLabel : looks.label)},
                    ui::HorizontalAlignment::center, 5)
      .frame(ui::Frame{.maxWidth = ui::infinity})
      .accessibilityElement("ignore")
      .accessibilityLabel(texts.weekdayName(day.date) + ", " + formatWidgetDuration(day.duration));
}

View WidgetWeekChart::body(ui::Context&) const {
  auto self = *this;
  return ui::GeometryReader([self](const ui::GeometryProxy& g) {
           // The 16 points are kept for the label: the 5-point gap and 11 for the 9-point initial.
           double area = std::max(g.size.height - 16, 0.0);
           double scale = scaleMaximum(self.entry.activity.week);
           // One calendar, one theme colour and one set of styles for the seven days.
           auto calendar = foundation::Calendar::current();
           const foundation::DateTexts texts(calendar);
           const auto color = ThemeManager::toColor(self.entry.themeColor);
           const Looks looks{color.opacity(0.07), color.opacity(0.55), color.opacity(1.0),
                             ui::Color::secondary(), ui::Color::primary()};
           std::vector<View> columns;
           columns.reserve(self.entry.activity.week.size());
           for (const auto& day : self.entry.activity.week) {
             // Measured against the entry's date, not the clock, because an entry is drawn for its
             // own moment.
             const bool today = calendar.isDate(day.date, self.entry.date);
             columns.push_back(self.column(day, today, area, scale, texts, looks)
                                   .id(day.date.timeIntervalSinceReferenceDate));
           }
           return ui::HStack(columns, ui::VerticalAlignment::bottom, 5);
         })
      .accessibilityElement("contain")
      .accessibilityLabel("Weekly focus");
}

}  // namespace murvi
