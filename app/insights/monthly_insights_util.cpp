/*
 * Turns the sessions of a list of profiles into figures per day and for the whole month. A summary
 * first fixes the month's bounds, then collects the completed intervals for that span, has them
 * split over the days, and builds its day records from the split. No result is kept here, so each
 * summary is computed afresh from the date passed in, not from the published one.
 */
#include "app/insights/monthly_insights_util.h"

#include <array>

#include "app/insights/session_intervals.h"
#include "platform/foundation/clock.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Date;

namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Takes the difference of the range's ends, so 1 and 32 give 31 days; 30 stands in when the
// calendar gives no range.
int daysInMonthOf(Date date, const Calendar& calendar) {
  auto range = calendar.range(CalendarComponent::day, CalendarComponent::month, date);
  return range ? range->second - range->first : 30;
}

}  // namespace

MonthlyInsightsUtil::MonthlyInsightsUtil(std::vector<BlockedProfiles::Ptr> profiles)
    : profiles(std::move(profiles)), selectedDate(this, platform::foundation::Clock::now()) {}

Date MonthlyInsightsUtil::monthStart(Date date, const Calendar& calendar) {
  platform::foundation::DateComponents components;
  components.year = calendar.component(CalendarComponent::year, date);
  components.month = calendar.component(CalendarComponent::month, date);
  components.day = 1;
  // The Gregorian calendar always forms the 1st; the date's own day stands in otherwise.
  return calendar.date(components).value_or(calendar.startOfDay(date));
}

MonthlyInsightsUtil::MonthBounds MonthlyInsightsUtil::monthBounds(Date date,
                                                                  const Calendar& calendar) {
  MonthBounds bounds;
  bounds.start = monthStart(date, calendar);
  bounds.days = daysInMonthOf(date, calendar);
  // One less than the length, since the start is itself day one: in a 31-day month the 1st plus 30
  // days is the 31st.
  bounds.lastDay = dayAfter(calendar, bounds.start, bounds.days - 1);
  return bounds;
}

MonthlySummary MonthlyInsightsUtil::computeMonthlySummary(Date date) const {
  const Calendar calendar = Calendar::current();
  MonthlySummary summary;
  const MonthBounds bounds = monthBounds(date, calendar);
  summary.monthStartDate = bounds.start;
  summary.daysInMonth = bounds.days;
  summary.monthEndDate = bounds.lastDay;

  const auto totals =
      aggregateMonthDays(completedIntervals<MonthlySessionInterval>(
                             profiles, summary.monthStartDate,
                             dayAfter(calendar, summary.monthStartDate, summary.daysInMonth)),
                         summary.monthStartDate, calendar);
  // Offset 0 is the 1st, in step with the split's arrays; the second bound keeps the index within
  // the days the split was asked for.
  for (int offset = 0; offset < summary.daysInMonth && offset < totals.numberOfDays; ++offset) {
    auto day = calendar.date(CalendarComponent::day, offset, summary.monthStartDate);
    if (!day) continue;
    MonthlyDayAggregate aggregate;
    aggregate.dayOfMonth = calendar.component(CalendarComponent::day, *day);
    // Weekdays count from 1 for Sunday: 1 + 6 = 7 wraps to index 0, Sun, and 7 + 6 = 13 wraps to
    // 6, Sat.
    aggregate.dayName = kDayNames[(calendar.component(CalendarComponent::weekday, *day) + 6) % 7];
    aggregate.totalSessionTime = totals.dayTotals[offset];
    aggregate.sessionCount = totals.dayCounts[offset];
    aggregate.date = *day;
    summary.days.push_back(std::move(aggregate));
  }
  summary.totalSessions = totals.overlappingIntervals;
  summary.totalFocusTime = totals.monthTotal;
  // With no sessions the average is 0 instead of a division by zero; 7200 seconds over 3 sessions
  // give 2400.
  summary.averageSessionDuration =
      summary.totalSessions >= 1 ? summary.totalFocusTime / summary.totalSessions : 0;
  return summary;
}

MonthDayAggregation MonthlyInsightsUtil::aggregateMonthDays(
    const std::vector<MonthlySessionInterval>& intervals, Date monthStart,
    const Calendar& calendar) {
  const int days = daysInMonthOf(monthStart, calendar);
  auto split = splitByDay(intervals, monthStart, days, calendar);
  return {std::move(split.dayTotals), std::move(split.dayCounts), split.overlappingIntervals,
          split.total, days};
}

}  // namespace murvi
