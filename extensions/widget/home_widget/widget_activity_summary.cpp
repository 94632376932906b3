#include "extensions/widget/home_widget/widget_activity_summary.h"

#include <algorithm>
#include <cmath>

namespace murvi {

namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::CalendarComponent;
using foundation::Date;

std::vector<WidgetActivityDay> WidgetActivitySummary::dailyTotals(
    Date start, int count, const Calendar& calendar,
    const std::vector<WidgetSessionInterval>& intervals, Date date) {
  if (count <= 0) return {};
  const auto days = static_cast<std::size_t>(count);
  // Each day from its own start to the next one's: a day need not begin at midnight.
  const auto starts = calendar.startsOfDays(start, count + 1);
  // Each span adds to the days it reaches, from the first whose end is past the span's start;
  // a day it misses would add nothing. A day's sum takes the spans in their order.
  std::vector<double> durations(days, 0.0);
  for (const auto& interval : intervals) {
    auto first = std::upper_bound(starts.begin() + 1, starts.end(), interval.start);
    for (auto d = static_cast<std::size_t>(first - starts.begin()) - 1;
         d < days && starts[d] < interval.end; ++d) {
      Date to = std::min({interval.end, starts[d + 1], date});
      Date from = std::max(interval.start, starts[d]);
      durations[d] += std::max(0.0, to.timeIntervalSince(from));
    }
  }
  std::vector<WidgetActivityDay> out;
  out.reserve(days);
  for (std::size_t d = 0; d < days; ++d) out.push_back({starts[d], durations[d]});
  return out;
}

WidgetActivitySummary WidgetActivitySummary::build(
    const std::vector<WidgetSessionInterval>& intervals, Date date, const Calendar& calendar) {
  auto week = calendar.dateInterval(CalendarComponent::weekOfYear, date);
  auto month = calendar.dateInterval(CalendarComponent::month, date);
  Date weekStart = week ? week->start : calendar.startOfDay(date);
  Date monthStart = month ? month->start : calendar.startOfDay(date);
  auto days = calendar.range(CalendarComponent::day, CalendarComponent::month, date);
  int dayCount = days ? days->second - days->first : 0;

  WidgetActivitySummary summary;
  summary.week = dailyTotals(weekStart, 7, calendar, intervals, date);
  summary.month = dailyTotals(monthStart, dayCount, calendar, intervals, date);
  int weekday = calendar.component(CalendarComponent::weekday, monthStart);
  summary.monthLeadingDays = (weekday - calendar.firstWeekday() + 7) % 7;
  return summary;
}

std::string formatWidgetDuration(double seconds) {
  double whole = std::trunc(seconds / 60);
  // A value beyond any real focus time (or not a number) must not overflow the cast.
  long long minutes = whole > 0 ? static_cast<long long>(std::min(whole, 1e15)) : 0;
  if (minutes < 60) return std::to_string(minutes) + "m";
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + "h";
  return std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
}

}  // namespace murvi
