/*
 * Turns session times into per-day figures by cutting each session to the bounds of a calendar day
 * and adding up what is left. The profile list and the hours of a day share the same two helpers,
 * so a session running past midnight is split between its days in both. The lists of day starts
 * and their grouping into weeks supply the dates that a chart then asks about one by one. The
 * overloads without `now` read the clock and pass it on.
 */
#include "app/home/dashboard_activity_util.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/clock.h"

namespace murvi {

using platform::foundation::CalendarComponent;
using platform::foundation::Clock;
using platform::foundation::Date;

namespace {

// A half-open span: `start` belongs to the day, `end` already belongs to the next one.
struct DayBounds {
  Date start;
  Date end;
};

// The day's start and the next day's own start, so every moment falls on one day, whatever
// the day's length (23 or 25 hours) or the hour it begins at.
std::optional<DayBounds> dayBounds(Date date, const DashboardActivityUtil::Calendar& calendar) {
  return DayBounds{calendar.startOfDay(date), calendar.startOfDay(date, 1)};
}

// Seconds of the session that lie inside the day. With a day from 0 to 86400, a session from 82800
// to 90000 gives 86400 - 82800 = 3600. Without an overlap the difference is zero or negative, and
// the outer max turns it into 0.
double clippedSeconds(Date start, Date end, const DayBounds& day) {
  double from =
      std::max(start.timeIntervalSinceReferenceDate, day.start.timeIntervalSinceReferenceDate);
  double to = std::min(end.timeIntervalSinceReferenceDate, day.end.timeIntervalSinceReferenceDate);
  return std::max(0.0, to - from);
}

}  // namespace

std::vector<DashboardProfileActivity> DashboardActivityUtil::profileActivities(
    Date date, const std::vector<BlockedProfiles::Ptr>& profiles, const Calendar& calendar) {
  std::vector<DashboardProfileActivity> activities;
  auto day = dayBounds(date, calendar);
  if (!day) return activities;
  for (const auto& profile : profiles) {
    double total = 0;
    int count = 0;
    for (const auto& session : profile->sessions()) {
      auto end = session->endTime();
      // Sessions still running have no end and are skipped. Both comparisons are strict, so a
      // session that ends exactly at midnight is not counted for the day that begins then.
      if (!end || !(session->startTime() < day->end) || !(day->start < *end)) continue;
      total += clippedSeconds(session->startTime(), *end, *day);
      ++count;
    }
    // Decided by the count and not by the total, so a profile whose sessions add up to 0 seconds
    // is still listed.
    if (count == 0) continue;
    activities.push_back({platform::foundation::UUID(), profile, total, count});
  }
  std::stable_sort(activities.begin(), activities.end(),
                   [](const auto& a, const auto& b) { return a.totalTime > b.totalTime; });
  return activities;
}

std::vector<Date> DashboardActivityUtil::recentDays(int count, Date now, const Calendar& calendar) {
  // Stepped back from each day's own start, so a date the zone skipped is not listed (it would
  // be the next day a second time).
  std::vector<Date> days(static_cast<std::size_t>(std::max(count, 0)));
  Date day = calendar.startOfDay(now);
  // Filled from the back, which puts today last. One second before a day's start lies in the
  // previous day whatever its length; going back 24 hours from the end of a 23-hour day would miss
  // that day.
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    *it = day;
    day = calendar.startOfDay(day.addingTimeInterval(-1));
  }
  return days;
}

std::vector<Date> DashboardActivityUtil::recentDays(int count) {
  return recentDays(count, Clock::now());
}

// 30 days give four groups of 7 and one of 2, since the last end is min(30, 35) = 30. No days give
// no groups.
std::vector<std::vector<Date>> DashboardActivityUtil::weeks(const std::vector<Date>& days) {
  std::vector<std::vector<Date>> groups;
  for (std::size_t i = 0; i < days.size(); i += 7)
    groups.emplace_back(days.begin() + static_cast<std::ptrdiff_t>(i),
                        days.begin() + static_cast<std::ptrdiff_t>(std::min(days.size(), i + 7)));
  return groups;
}

// Needs no overlap test, because a session outside the day adds 0. Sessions that overlap each
// other are both counted in full.
double DashboardActivityUtil::focusTime(Date date,
                                        const std::vector<BlockedProfileSession::Ptr>& sessions,
                                        Date now, const Calendar& calendar) {
  auto day = dayBounds(date, calendar);
  if (!day) return 0;
  double total = 0;
  for (const auto& session : sessions)
    total += clippedSeconds(session->startTime(), session->endTime().value_or(now), *day);
  // The sum is in seconds: 5400 becomes 1.5 hours.
  return total / 3600;
}

double DashboardActivityUtil::focusTime(Date date,
                                        const std::vector<BlockedProfileSession::Ptr>& sessions) {
  return focusTime(date, sessions, Clock::now());
}

}  // namespace murvi
