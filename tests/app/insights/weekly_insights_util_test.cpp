// Day totals of one week from completed sessions.
#include <gtest/gtest.h>

#include "app/insights/weekly_insights_util.h"
#include "platform/foundation/calendar.h"

namespace murvi {
namespace {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateComponents;
using platform::foundation::TimeZone;

struct WeeklyInsightsUtilTest : ::testing::Test {
  Calendar calendar{*TimeZone::named("America/New_York"), platform::foundation::Locale("en_US")};
  Date at(int month, int day, int hour, int minute = 0) {
    DateComponents c;
    c.year = 2026, c.month = month, c.day = day, c.hour = hour, c.minute = minute;
    return *calendar.date(c);
  }
};

TEST_F(WeeklyInsightsUtilTest, SplitsSessionsAtMidnightAndCountsOnlyOverlaps) {
  Date weekStart = at(3, 1, 0);  // Sunday
  std::vector<WeeklySessionInterval> sessions = {
      {at(3, 1, 23), at(3, 2, 1)},     // crosses midnight: one hour on day 0 and on day 1
      {at(3, 2, 9), at(3, 2, 9, 30)},  // day 1
      {at(3, 2, 12), at(3, 2, 12)},    // zero length: inside the week, but adds to no day
      {at(2, 28, 22), at(3, 1, 0, 30)},  // starts the week before
      {at(3, 8, 0), at(3, 8, 2)},      // the next week
  };
  auto r = WeeklyInsightsUtil::aggregateDays(sessions, weekStart, calendar);
  EXPECT_DOUBLE_EQ(r.dayTotals[0], 3600 + 1800);
  EXPECT_DOUBLE_EQ(r.dayTotals[1], 3600 + 1800);
  for (int i = 2; i < 7; ++i) EXPECT_EQ(r.dayTotals[i], 0) << i;
  EXPECT_EQ(r.dayCounts[0], 2);
  EXPECT_EQ(r.dayCounts[1], 2);
  EXPECT_EQ(r.overlappingIntervals, 4);
  EXPECT_DOUBLE_EQ(r.weekTotal, 2 * 3600 + 2 * 1800);
}

TEST_F(WeeklyInsightsUtilTest, DaysKeepTheirWallClockBoundsAcrossTheClockChange) {
  // 8 March 2026 is 23 hours long in New York.
  Date weekStart = at(3, 8, 0);
  auto r = WeeklyInsightsUtil::aggregateDays({{at(3, 8, 0), at(3, 9, 0)}}, weekStart, calendar);
  EXPECT_DOUBLE_EQ(r.dayTotals[0], 23 * 3600);
  EXPECT_EQ(r.dayTotals[1], 0);
}

}  // namespace
}  // namespace murvi
