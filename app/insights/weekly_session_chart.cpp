/*
 * Draws the week's bars and turns a tap into a picked day. The display label links the two: body
 * gives each bar its label as category, the tap hands that label back, and selectDay looks it up
 * in a newly computed summary. The pick is written to the selectedDay binding and reported through
 * onDateSelected. The header's reset and a change of the view model's date both go through
 * clearSelection.
 */
#include "app/insights/weekly_session_chart.h"

#include "app/insights/insights_chart_header.h"
#include "app/ui/duration_text.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

bool WeeklySessionChart::selectDay(const std::string& label) const {
  const auto summary = viewModel->computeWeeklySummary(viewModel->selectedDate);
  // Labels hold the weekday and the day of the month, so they differ within a week and the first
  // match is enough.
  for (const auto& day : summary.days) {
    if (day.displayLabel != label) continue;
    selectedDay.set(day);
    if (onDateSelected) onDateSelected(day.date);
    return true;
  }
  // Only the binding is emptied here; unlike clearSelection, this path does not call
  // onDateSelected.
  selectedDay.set(std::nullopt);
  return false;
}

void WeeklySessionChart::clearSelection() const {
  selectedDay.set(std::nullopt);
  if (onDateSelected) onDateSelected(std::nullopt);
}

View WeeklySessionChart::body(Context& ctx) const {
  ctx.observe(*viewModel);
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  const auto summary = viewModel->computeWeeklySummary(viewModel->selectedDate);
  const auto selected = selectedDay.get();
  auto trigger = ctx.state<int>("selectionFeedbackTrigger", 0);
  // The handlers below run after body has returned, so they capture this copy by value instead of
  // `this`; its shared pointer also keeps the view model alive.
  const WeeklySessionChart chart = *this;

  std::vector<View> bars;
  std::vector<std::string> labels;
  for (const auto& day : summary.days) {
    // Compared by label because every computation gives the days new ids; the id in the stored
    // pick would not match the bars of a later drawing.
    const bool isSelected = selected && selected->displayLabel == day.displayLabel;
    bars.push_back(BarMark(PlotValue::category("Day", day.displayLabel),
                           PlotValue::number("Duration", day.totalSessionTime))
                       .cornerRadius(6)
                       .foreground(isSelected ? theme.opacity(0.7) : theme)
                       .id(Json(day.id.uuidString())));
    labels.push_back(day.displayLabel);
  }

  ChartOptions options;
  options.xCategories = labels;
  options.yAxisLabel = [](double seconds) { return formatShortDuration(seconds); };
  options.yAxisMarks = AxisMarks::valueLabelsOnly(AxisMarkPosition::trailing, Font::caption2());
  options.xAxisMarks = AxisMarks::valueLabelsOnly(AxisMarkPosition::automatic,
                                                  Font::caption().weighted(Weight::medium));
  options.plotAreaPadding = EdgeInsets{0, 0, 0, 10};
  // A tap reports the category under the finger; outside every category it reports nothing.
  options.xSelection =
      Binding<Json>([selected] { return selected ? Json(selected->displayLabel) : Json(); },
                    [chart, trigger](const Json& label) {
                      // Null or any other value that is not a string leaves the current pick as it
                      // is.
                      if (!label.is_string()) return;
                      // Counting up gives the feedback a new value for each successful pick, even
                      // when the same day is tapped twice; a label that is not found leaves it
                      // unchanged.
                      if (chart.selectDay(label.get<std::string>())) trigger.set(trigger.get() + 1);
                    });

  std::optional<InsightsChartHeader::PickedDay> picked;
  // The header gets the figures stored with the pick at the tap, while the bars come from the
  // summary computed for this drawing.
  if (selected) picked = InsightsChartHeader::PickedDay{selected->date, selected->totalSessionTime};
  return VStack({embed(InsightsChartHeader{summary.averageSessionDuration, picked,
                                           [chart] { chart.clearSelection(); },
                                           selected ? Json(selected->id.uuidString()) : Json()}),
                 Chart(std::move(bars), options)
                     .identifier("weeklySessionChart")
                     .onChange<double>(
                         viewModel->selectedDate->timeIntervalSinceReferenceDate,
                         [chart](const double&, const double&) { chart.clearSelection(); })
                     .sensoryFeedback(HapticFeedback::impactSoft, trigger.get(), 0.7)
                     .frame(Frame{.maxWidth = infinity})
                     .frame(std::nullopt, 210)},
                HorizontalAlignment::leading, 10)
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
}

}  // namespace murvi
