#pragma once
// The day split that the weekly and monthly figures share: completed sessions as intervals,
// and the seconds and sessions of each calendar day of a span of days.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace murvi {

struct DaySplit {
  std::vector<double> dayTotals;  // seconds, index 0 = the first day
  std::vector<int> dayCounts;     // intervals that overlap each day for more than zero
  int overlappingIntervals = 0;   // intervals that overlap the span at all
  double total = 0;               // the sum of the day totals
};

// The start of the day `days` calendar days after the day of `first`. Counted on the dates, not
// stepped from `first`'s moment: where a day begins after midnight (a clock change at 00:00),
// the next one still begins at its own midnight.
platform::foundation::Date dayAfter(const platform::foundation::Calendar& calendar,
                                    platform::foundation::Date first, int days);

// Day i runs from its own start to the next day's, so every moment falls on exactly one day,
// whatever the day's length (23 or 25 hours, none for a date the zone skipped). Bounds are
// exclusive: an interval that ends where the span starts is out.
template <class Interval>
DaySplit splitByDay(const std::vector<Interval>& intervals, platform::foundation::Date first,
                    int days, const platform::foundation::Calendar& calendar) {
  std::vector<platform::foundation::Date> bounds;
  bounds.reserve(days + 1);
  for (int i = 0; i <= days; ++i) bounds.push_back(dayAfter(calendar, first, i));
  DaySplit split{std::vector<double>(days, 0.0), std::vector<int>(days, 0), 0, 0};
  for (const auto& interval : intervals) {
    if (!(interval.startTime < bounds[days] && interval.endTime > first)) continue;
    ++split.overlappingIntervals;
    for (int i = 0; i < days; ++i) {
      const auto from = std::max(interval.startTime, bounds[i]);
      const auto to = std::min(interval.endTime, bounds[i + 1]);
      if (from < to) {
        split.dayTotals[i] += to.timeIntervalSince(from);
        ++split.dayCounts[i];
      }
    }
  }
  for (double seconds : split.dayTotals) split.total += seconds;
  return split;
}

// The start and end of every completed session of the profiles that overlaps [from, to), profile
// by profile. A stored profile's are read with one query on its sessions' index by start, so a
// week's or a month's figures cost the same after ten years of sessions.
std::vector<std::pair<platform::foundation::Date, platform::foundation::Date>> completedSpans(
    const std::vector<BlockedProfiles::Ptr>& profiles, platform::foundation::Date from,
    platform::foundation::Date to);

template <class Interval>
std::vector<Interval> completedIntervals(const std::vector<BlockedProfiles::Ptr>& profiles,
                                         platform::foundation::Date from,
                                         platform::foundation::Date to) {
  std::vector<Interval> intervals;
  for (const auto& [start, end] : completedSpans(profiles, from, to))
    intervals.push_back({start, end});
  return intervals;
}

}  // namespace murvi
