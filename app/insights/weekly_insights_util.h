#pragma once
// Focus time per day of one calendar week, from completed sessions: a session that crosses
// midnight is split between its days.

#include <array>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace murvi {

// One completed session.
struct WeeklySessionInterval {
  platform::foundation::Date startTime;
  platform::foundation::Date endTime;
  bool operator==(const WeeklySessionInterval&) const = default;
};

struct WeeklyDayAggregation {
  std::array<double, 7> dayTotals{};  // seconds, day 0 = the week's start day
  std::array<int, 7> dayCounts{};     // intervals that overlap each day for more than zero
  int overlappingIntervals = 0;       // intervals that overlap the week at all
  double weekTotal = 0;               // the sum of the day totals
  bool operator==(const WeeklyDayAggregation&) const = default;
};

struct WeeklyInsightsUtil {
  // The week ends seven calendar days after `weekStart`; day i runs from weekStart + i days
  // to one calendar day later (so days keep their wall-clock bounds across clock changes).
  static WeeklyDayAggregation aggregateDays(const std::vector<WeeklySessionInterval>& intervals,
                                            platform::foundation::Date weekStart,
                                            const platform::foundation::Calendar& calendar);
};

}  // namespace murvi
