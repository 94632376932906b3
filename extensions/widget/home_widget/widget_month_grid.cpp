/*
 * Lays the month's daily totals out in rows of seven slots. The body measures its space, turns it
 * into row and circle sizes through metrics, then maps each slot to a day by taking off the
 * leading blanks; dayCell draws the days that exist. The initials stand over the right columns
 * only if the summary's leading blanks were counted with the same first weekday as the current
 * calendar's.
 */
#include "extensions/widget/home_widget/widget_month_grid.h"

#include <algorithm>
#include <cmath>

#include "app/ui/theme_manager.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_texts.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace ui = platform::ui;
namespace foundation = platform::foundation;
using ui::View;

WidgetMonthGrid::Metrics WidgetMonthGrid::metrics(int cellCount, bool showsWeekdays,
                                                  ui::Size size) {
  Metrics m;
  // Rounds up to whole weeks: 35 cells give 5 rows, 36 give 6. At least one row is kept, since the
  // next step divides by the count.
  m.rows = cellCount <= 0 ? 1 : (cellCount + 6) / 7;
  double header = showsWeekdays ? 13 : 0;
  // The header's 13 is the 10-point weekday row plus one 3-point gap. With 5 rows in a height of
  // 100 and the header shown, each row gets (100 - 13 - 12) / 5 = 15.
  m.rowHeight = std::max((size.height - header - 3.0 * (m.rows - 1)) / m.rows, 0.0);
  m.columnWidth = (size.width - 18) / 7;
  // The 18 above is six 3-point gaps, so a width under 18 makes the column negative; the outer max
  // keeps the circle at 0 then.
  m.circleSize = std::max(std::min({m.columnWidth, m.rowHeight, 10.0}), 0.0);
  return m;
}

double WidgetMonthGrid::focusOpacity(double duration, bool dark) {
  // Rises in a straight line from 0.2 to a cap of 0.8 at 21600 seconds, six hours: three hours
  // give 0.5, or 0.25 in the dark appearance.
  double opacity = std::min(duration / 21600 * 0.6 + 0.2, 0.8);
  return dark ? opacity * 0.5 : opacity;
}

View WidgetMonthGrid::weekdayRow() const {
  auto calendar = foundation::Calendar::current();
  foundation::DateTexts texts(calendar);
  std::vector<View> labels;
  for (int i = 0; i < 7; ++i) {
    // 4 January 2026 is a Sunday; the weekday at index k is k days after it.
    foundation::DateComponents parts;
    parts.year = 2026;
    parts.month = 1;
    // With Monday first (firstWeekday 2), index 0 gives day 5, a Monday, and index 6 wraps round
    // to day 4, the Sunday.
    parts.day = 4 + (i + calendar.firstWeekday() - 1) % 7;
    // Noon exists on days when a clock change skips midnight.
    parts.hour = 12;
    auto date = calendar.date(parts);
    labels.push_back(ui::Text(date ? texts.narrowWeekday(*date) : "")
                         .font(ui::Font::system(8, ui::Weight::medium))
                         .foreground(ui::Color::secondary())
                         .frame(ui::Frame{.maxWidth = ui::infinity}));
  }
  return ui::HStack(labels, ui::VerticalAlignment::center, 3).frame(std::nullopt, 10);
}

View WidgetMonthGrid::dayCell(const WidgetActivityDay& day, const Metrics& m, bool dark) const {
  auto theme = ThemeManager::toColor(entry.themeColor);
  auto calendar = foundation::Calendar::current();
  bool today = calendar.isDate(day.date, entry.date);
  bool future = day.date > entry.date;
  // Any focus at all takes the theme colour; a day without it gets a faint neutral fill, fainter
  // still if it is yet to come. Today starts no later than the entry's moment, so it is not
  // counted as future.
  ui::Color fill = day.duration != 0 ? theme.opacity(focusOpacity(day.duration, dark))
                                     : ui::Color::primary().opacity(future ? 0.025 : 0.055);
  auto shape = [this] { return usesCircles ? ui::Circle() : ui::RoundedRectangle(3, true); };
  View cell = shape().fill(fill);
  if (showsNumbers) {
    cell = cell.overlay(
        ui::Text(std::to_string(calendar.component(foundation::CalendarComponent::day, day.date)))
            .font(ui::Font::system(8, today ? ui::Weight::bold : ui::Weight::medium))
            .foreground(ui::Color::primary().opacity(future ? 0.25 : 0.9)));
  }
  cell = cell.overlay(shape().strokeBorder(today ? theme : ui::Color::clear(), 1.5));
  cell = platform::widgets::widgetAccentable(cell).accessibilityLabel(
      foundation::DateTexts(calendar).monthAndDay(day.date) + ", " +
      formatWidgetDuration(day.duration));
  if (usesCircles) {
    // The inner frame fixes the circle, the outer one stretches to the slot, so the columns stay
    // equally wide with the circle centred.
    return cell.frame(m.circleSize, m.circleSize)
        .frame(ui::Frame{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
  }
  return cell.frame(ui::Frame{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
}

View WidgetMonthGrid::body(ui::Context& ctx) const {
  // The reader's closure outlives this call inside the returned view, so it holds a copy and not a
  // pointer to this view.
  auto self = *this;
  bool dark = ctx.colorScheme() == ui::ColorScheme::dark;
  return ui::GeometryReader([self, dark](const ui::GeometryProxy& g) {
           const auto& days = self.entry.activity.month;
           int leading = self.entry.activity.monthLeadingDays;
           auto m = metrics(leading + static_cast<int>(days.size()), self.showsWeekdays, g.size);
           std::vector<View> rows;
           if (self.showsWeekdays) rows.push_back(self.weekdayRow());
           for (int r = 0; r < m.rows; ++r) {
             std::vector<View> slots;
             for (int c = 0; c < 7; ++c) {
               // With 3 leading blanks, column 3 of row 0 is index 0, day 1. Slots before it come
               // out negative and those after the last day run past the list; both get a clear
               // filler of equal width that keeps days under their weekday.
               int index = r * 7 + c - leading;
               if (index < 0 || index >= static_cast<int>(days.size())) {
                 slots.push_back(
                     ui::ColorView(ui::Color::clear()).frame(ui::Frame{.maxWidth = ui::infinity}));
               } else {
                 slots.push_back(self.dayCell(days[static_cast<std::size_t>(index)], m, dark));
               }
             }
             rows.push_back(ui::HStack(slots, ui::VerticalAlignment::center, 3)
                                .frame(std::nullopt, m.rowHeight)
                                .id(r));
           }
           return ui::VStack(rows, ui::HorizontalAlignment::center, 3);
         })
      .accessibilityElement("contain")
      .accessibilityLabel("Monthly focus. Darker cells show more time focused.");
}

}  // namespace murvi
