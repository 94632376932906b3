#include "app/insights/weekly_insights_util.h"

#include <algorithm>

namespace murvi {

using platform::foundation::CalendarComponent;
using platform::foundation::Date;

WeeklyDayAggregation WeeklyInsightsUtil::aggregateDays(
    const std::vector<WeeklySessionInterval>& intervals, Date weekStart,
    const platform::foundation::Calendar& calendar) {
  // The Gregorian calendar always forms these dates; a plain day length stands in should it not.
  auto dayStart = [&](int i) {
    return calendar.date(CalendarComponent::day, i, weekStart)
        .value_or(weekStart.addingTimeInterval(86400.0 * i));
  };
  std::array<Date, 8> bounds;
  for (int i = 0; i <= 7; ++i) bounds[i] = dayStart(i);
  const Date weekEnd = bounds[7];

  WeeklyDayAggregation result;
  for (const auto& interval : intervals) {
    if (!(interval.startTime < weekEnd && interval.endTime > weekStart)) continue;
    ++result.overlappingIntervals;
    for (int i = 0; i < 7; ++i) {
      Date from = std::max(interval.startTime, bounds[i]);
      Date to = std::min(interval.endTime, bounds[i + 1]);
      double overlap = to.timeIntervalSince(from);
      if (overlap > 0) {
        result.dayTotals[i] += overlap;
        ++result.dayCounts[i];
      }
    }
  }
  for (double total : result.dayTotals) result.weekTotal += total;
  return result;
}

}  // namespace murvi
