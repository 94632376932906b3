/*
 * Draws a month's summary as a header, a grid of day squares and a legend. Each pass of the body
 * computes the summary once for the model's selected date and feeds both the header's average and
 * the grid from it. A tap writes the day's record to the caller's binding and then runs the
 * optional callback; the header's clear button takes the same path with an empty value. The pick
 * is read back from that binding to outline its square and fill the header.
 */
#include "app/insights/monthly_session_chart.h"

#include "app/insights/insights_chart_header.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/calendar.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Date;

namespace {

// Keeps day 0, which marks a blank, and takes a date far from the drawn month so that it does not
// match a picked day.
MonthlyDayAggregate blank() {
  MonthlyDayAggregate record;
  record.date = Date::distantPast();
  return record;
}

}  // namespace

std::vector<std::vector<MonthlyDayAggregate>> MonthlySessionChart::weekRows() const {
  // Computes a summary of its own; the body passes the one it already has to the other overload.
  return weekRows(viewModel->computeMonthlySummary(viewModel->selectedDate));
}

std::vector<std::vector<MonthlyDayAggregate>> MonthlySessionChart::weekRows(
    const MonthlySummary& summary) {
  std::vector<std::vector<MonthlyDayAggregate>> rows;
  if (summary.days.empty()) return rows;
  const int weekday =
      Calendar::current().component(CalendarComponent::weekday, summary.days[0].date);
  // Weekdays count from 1 for Sunday, so a month that starts on a Wednesday (4) gets 3 blanks
  // first. At most 6 are added, so the first row still has room for the 1st.
  std::vector<MonthlyDayAggregate> row(static_cast<std::size_t>(weekday - 1), blank());
  for (const auto& day : summary.days) {
    row.push_back(day);
    if (row.size() == 7) rows.push_back(std::exchange(row, {}));
  }
  // Pads the last row to seven. With 3 leading blanks and 31 days, 34 places make four full rows
  // and one of 6, which gets a single blank.
  if (!row.empty()) {
    row.resize(7, blank());
    rows.push_back(std::move(row));
  }
  return rows;
}

// Each step includes its lower end: 5400 seconds are 1.5 hours and get 0.5, while exactly 3 hours
// get 0.7. The opacities are repeated in legendLevels, so change both together.
Color MonthlySessionChart::cellColor(double hours, const Color& theme) {
  if (hours == 0) return Color::gray().opacity(0.15);
  if (hours >= 0 && hours < 1) return theme.opacity(0.3);
  if (hours >= 1 && hours < 3) return theme.opacity(0.5);
  if (hours >= 3 && hours < 5) return theme.opacity(0.7);
  return theme.opacity(0.9);
}

void MonthlySessionChart::selectDay(const MonthlyDayAggregate& day) const {
  selectedDay.set(day);
  if (onDateSelected) onDateSelected(day.date);
}

void MonthlySessionChart::clearSelection() const {
  selectedDay.set(std::nullopt);
  if (onDateSelected) onDateSelected(std::nullopt);
}

View MonthlySessionChart::body(Context& ctx) const {
  ctx.observe(*viewModel);
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  const auto summary = viewModel->computeMonthlySummary(viewModel->selectedDate);
  const auto selected = selectedDay.get();
  auto trigger = ctx.state<int>("selectionFeedbackTrigger", 0);
  // The tap and clear handlers run after this method has returned, so they hold a copy of the
  // chart instead of a pointer to it.
  const MonthlySessionChart chart = *this;

  auto dayCell = [&](const MonthlyDayAggregate& record) {
    const bool isBlank = record.dayOfMonth == 0;
    const double hours = record.totalSessionTime / 3600;
    // Matched by date alone, so the outline stays on the day even if its totals have changed since
    // the tap.
    const bool isSelected = selected && selected->date == record.date;
    View cell =
        Rectangle()
            .fill(isBlank ? Color::clear() : cellColor(hours, theme))
            .aspectRatio(1, ContentMode::fit)
            .clipShape(RoundedRectangle(4, true))
            .overlay(isBlank ? EmptyView()
                             : Text(std::to_string(record.dayOfMonth))
                                   .font(Font::system(10, Weight::medium))
                                   .foreground(hours > 3 ? Color::white() : Color::primary()))
            .overlay(
                RoundedRectangle(4, true).stroke(isSelected ? Color::primary() : Color::clear(), 2))
            .opacity(isBlank ? 0 : 1)
            .contentShape(Rectangle());
    // Returned before the gesture and identifier are attached, so a blank place cannot be picked.
    if (isBlank) return cell;
    return cell
        .onTapGesture([chart, trigger, record] {
          chart.selectDay(record);
          // Counts taps, so the value given to the haptic feedback changes even when the same day
          // is tapped again.
          trigger.set(trigger.get() + 1);
        })
        .identifier("monthDay" + std::to_string(record.dayOfMonth));
  };

  std::vector<View> rows;
  for (const auto& row : weekRows(summary)) {
    std::vector<View> cells;
    for (const auto& record : row)
      cells.push_back(dayCell(record).frame(Frame{.maxWidth = infinity}));
    rows.push_back(HStack(std::move(cells), VerticalAlignment::center, 4).id(Json(rows.size())));
  }

  std::vector<View> legend;
  for (const auto& level : legendLevels)
    legend.push_back(
        HStack({Rectangle()
                    .fill(theme.opacity(level.opacity))
                    .frame(10, 10)
                    .clipShape(RoundedRectangle(2, true)),
                Text(level.label).font(Font::caption2()).foreground(Color::secondary())},
               VerticalAlignment::center, 4)
            .id(Json(level.label)));

  std::optional<InsightsChartHeader::PickedDay> picked;
  // The total shown is the one stored with the pick, not looked up again in the summary.
  if (selected) picked = InsightsChartHeader::PickedDay{selected->date, selected->totalSessionTime};
  return VStack({embed(InsightsChartHeader{
                     summary.averageSessionDuration, picked, [chart] { chart.clearSelection(); },
                     selected ? Json(selected->date.timeIntervalSinceReferenceDate) : Json()}),
                 VStack(std::move(rows), HorizontalAlignment::center, 4)
                     .frame(Frame{.maxWidth = infinity})
                     .identifier("monthlySessionChart"),
                 HStack(std::move(legend), VerticalAlignment::center, 12)},
                HorizontalAlignment::leading, 10)
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
      .sensoryFeedback(HapticFeedback::impactSoft, trigger.get(), 0.7);
}

}  // namespace murvi
