/*
 * Turns the completed sessions of the profiles into figures for the seven days of a calendar week.
 * computeWeeklySummary finds the week, fetches the spans that touch it, has them split by day,
 * then adds a weekday, label and date to each day's totals. Nothing is cached, so each call reads
 * the sessions again. The two static helpers depend only on their arguments.
 */
#include "app/insights/weekly_insights_util.h"

#include <algorithm>
#include <tuple>

#include "app/insights/session_intervals.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Date;

WeeklyInsightsUtil::WeeklyInsightsUtil(std::vector<BlockedProfiles::Ptr> profiles)
    : profiles(std::move(profiles)), selectedDate(this, platform::foundation::Clock::now()) {}

WeeklySummary WeeklyInsightsUtil::computeWeeklySummary(Date date) const {
  const Calendar calendar = Calendar::current();
  WeeklySummary summary;
  std::tie(summary.weekStartDate, summary.weekEndDate) = weekBounds(date, calendar);

  // The fetch runs to the start of the eighth day, not to weekEndDate: that is where the seventh
  // day starts, and stopping there would lose sessions begun on that day.
  const auto totals = aggregateDays(
      completedIntervals<WeeklySessionInterval>(profiles, summary.weekStartDate,
                                                dayAfter(calendar, summary.weekStartDate, 7)),
      summary.weekStartDate, calendar);

  platform::foundation::DateFormatter weekday;
  weekday.dateFormat = "EEE";
  for (int offset = 0; offset < 7; ++offset) {
    // The offset indexes the totals too, so a day the calendar cannot give is skipped without
    // shifting the figures of the later ones.
    auto day = calendar.date(CalendarComponent::day, offset, summary.weekStartDate);
    if (!day) continue;
    WeeklyDayAggregate aggregate;
    aggregate.dayOfWeek = calendar.component(CalendarComponent::weekday, *day);
    aggregate.dayName = weekday.string(*day);
    aggregate.displayLabel =
        aggregate.dayName + " " + std::to_string(calendar.component(CalendarComponent::day, *day));
    aggregate.totalSessionTime = totals.dayTotals[offset];
    aggregate.sessionCount = totals.dayCounts[offset];
    aggregate.date = *day;
    summary.days.push_back(std::move(aggregate));
  }
  summary.totalSessions = totals.overlappingIntervals;
  summary.totalFocusTime = totals.weekTotal;
  // A session from 23:00 to 01:00 inside the week adds 1 to two day counts but only 1 to
  // totalSessions, so its average is 7200 seconds. The test avoids dividing by zero in an empty
  // week.
  summary.averageSessionDuration =
      summary.totalSessions >= 1 ? summary.totalFocusTime / summary.totalSessions : 0;
  return summary;
}

std::pair<Date, Date> WeeklyInsightsUtil::weekBounds(Date date, const Calendar& calendar) {
  // The Gregorian calendar always has a week around a real date; the day stands in otherwise.
  auto week = calendar.dateInterval(CalendarComponent::weekOfYear, date);
  const Date start = week ? week->start : calendar.startOfDay(date);
  return {start, dayAfter(calendar, start, 6)};
}

WeeklyDayAggregation WeeklyInsightsUtil::aggregateDays(
    const std::vector<WeeklySessionInterval>& intervals, Date weekStart, const Calendar& calendar) {
  WeeklyDayAggregation result;
  const auto split = splitByDay(intervals, weekStart, 7, calendar);
  // The targets are fixed arrays of seven, so the split must be asked for exactly seven days; more
  // would write past their end.
  std::copy(split.dayTotals.begin(), split.dayTotals.end(), result.dayTotals.begin());
  std::copy(split.dayCounts.begin(), split.dayCounts.end(), result.dayCounts.begin());
  result.overlappingIntervals = split.overlappingIntervals;
  result.weekTotal = split.total;
  return result;
}

}  // namespace murvi
