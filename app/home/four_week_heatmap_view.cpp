/*
 * Draws the heatmap by asking DashboardActivityUtil for the recent days, splitting them into rows
 * of seven and turning each day's focus hours into an opacity of the theme colour. The view keeps
 * no state: sessions and the selected day come from the owner, and a tap goes back through
 * `onDateSelected`. One `now` is read per drawing and used for both the list of days and the
 * hours, so the two agree even around midnight.
 */
#include "app/home/four_week_heatmap_view.h"

#include <algorithm>

#include "app/home/dashboard_activity_util.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;

// The labels and opacities repeat the steps of intensityOpacity by hand, so a change to one has to
// be made in the other.
const std::vector<FourWeekHeatmapView::LegendEntry>& FourWeekHeatmapView::legend() {
  static const std::vector<LegendEntry> entries{
      {"<1h", 0.3}, {"1-3h", 0.5}, {"3-5h", 0.7}, {">5h", 0.9}};
  return entries;
}

// Each limit belongs to the step above it: exactly 1 hour gives 0.5 and exactly 3 hours give 0.7.
// Only an exact 0 counts as no focus, so a few seconds already colour the square.
std::optional<double> FourWeekHeatmapView::intensityOpacity(double hours) {
  if (hours == 0) return std::nullopt;
  if (hours < 1) return 0.3;
  if (hours < 3) return 0.5;
  if (hours < 5) return 0.7;
  return 0.9;
}

View FourWeekHeatmapView::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  const Date now = ctx.now();
  // Seven squares and their gaps fill the padded width.
  const double width = ctx.proposedSize().width > 0 ? ctx.proposedSize().width : 343;
  // Takes off the padding of 16 on both sides and six gaps of 4: a width of 343 leaves 287, or 41
  // per square. The floor of 8 keeps the side positive when the width is very small.
  const double side = std::max(8.0, (width - 32 - 6 * 4) / 7);

  std::vector<View> legendItems;
  for (const auto& entry : legend())
    legendItems.push_back(
        HStack({Rectangle()
                    .fill(theme.opacity(entry.opacity))
                    .frame(10, 10)
                    .clipShape(RoundedRectangle(2, true)),
                Text(entry.label).font(Font::caption2()).foreground(Color::secondary())},
               VerticalAlignment::center, 4));

  platform::foundation::DateFormatter dayFormatter;
  dayFormatter.dateFormat = "d";
  platform::foundation::DateFormatter idFormatter;
  idFormatter.dateFormat = "yyyy-MM-dd";
  auto onSelect = onDateSelected;
  std::vector<View> rows;
  auto groups = DashboardActivityUtil::weeks(DashboardActivityUtil::recentDays(daysToShow, now));
  for (std::size_t r = 0; r < groups.size(); ++r) {
    std::vector<View> cells;
    for (Date day : groups[r]) {
      // Each square walks the whole session list once, so the cost of a drawing grows with days
      // times sessions.
      auto opacity = intensityOpacity(DashboardActivityUtil::focusTime(day, sessions, now));
      // Compares exact moments, so a day is outlined only if `selectedDate` is that day's start,
      // which is the value a tap reports.
      const bool isSelected = selectedDate && *selectedDate == day;
      View square =
          ColorView(Color::clear())
              .frame(side, side)
              .background(ZStack(
                  {RoundedRectangle(4, true).fill(opacity ? theme.opacity(*opacity)
                                                          : Color::gray().opacity(0.15)),
                   RoundedRectangle(4, true).stroke(isSelected ? theme : Color::clear(), 2)}))
              .contentShape(Rectangle())
              .onTapGesture([onSelect, day] {
                if (onSelect) onSelect(day);
              })
              .identifier("heatmapDay." + idFormatter.string(day));
      // The cell's identity is its day and not its position, so it stays with the day when the
      // list moves on by one.
      cells.push_back(
          VStack(
              {Text(dayFormatter.string(day)).font(Font::system(10)).foreground(Color::secondary()),
               square},
              HorizontalAlignment::center, 2)
              .id(static_cast<long long>(day.timeIntervalSinceReferenceDate)));
    }
    rows.push_back(
        HStack(cells, VerticalAlignment::center, 4).frame(Frame{.maxWidth = infinity}).id(int(r)));
  }

  return VStack(
             {HStack({Spacer(), HStack(legendItems, VerticalAlignment::center, 12)}),
              LazyVStack(rows, HorizontalAlignment::center, 8).frame(Frame{.maxWidth = infinity})},
             HorizontalAlignment::leading, 12)
      .padding(16)
      .identifier("fourWeekHeatmap");
}

}  // namespace murvi
