// Focus figures of one week: days split at midnight, only overlaps counted, weeks as the
// locale starts them.
#include "app/insights/weekly_insights_util.h"

#include <gtest/gtest.h>

#include "tests/app/insights/insights_fixture.h"

namespace murvi {
namespace {

using platform::foundation::Calendar;
using platform::foundation::Date;

struct WeeklyInsightsUtilTest : testing::InsightsFixture {
  Calendar calendar = Calendar::current();
};

TEST_F(WeeklyInsightsUtilTest, SplitsSessionsAtMidnightAndCountsOnlyOverlaps) {
  Date weekStart = at2026(3, 1);  // Sunday
  std::vector<WeeklySessionInterval> sessions = {
      {at2026(3, 1, 23), at2026(3, 2, 1)},       // crosses midnight: one hour on day 0 and on day 1
      {at2026(3, 2, 9), at2026(3, 2, 9, 30)},    // day 1
      {at2026(3, 2, 12), at2026(3, 2, 12)},      // zero length: inside the week, but adds to no day
      {at2026(2, 28, 22), at2026(3, 1, 0, 30)},  // starts the week before
      {at2026(3, 8, 0), at2026(3, 8, 2)},        // the next week
      {at2026(2, 28, 20), at2026(3, 1, 0)},      // ends exactly where the week starts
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
  auto r =
      WeeklyInsightsUtil::aggregateDays({{at2026(3, 8), at2026(3, 9)}}, at2026(3, 8), calendar);
  EXPECT_DOUBLE_EQ(r.dayTotals[0], 23 * 3600);
  EXPECT_EQ(r.dayTotals[1], 0);
}

TEST_F(WeeklyInsightsUtilTest, SummaryOfAWeekWithoutCompletedSessionsIsSevenEmptyDays) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 5, 9), std::nullopt);  // running
  WeeklyInsightsUtil util({profile});
  EXPECT_EQ(util.selectedDate.get(), platform::foundation::Clock::now());

  auto s = util.computeWeeklySummary(util.selectedDate);
  ASSERT_EQ(s.days.size(), 7u);
  for (const auto& day : s.days) {
    EXPECT_EQ(day.totalSessionTime, 0);
    EXPECT_EQ(day.sessionCount, 0);
  }
  EXPECT_EQ(s.totalSessions, 0);
  EXPECT_EQ(s.totalFocusTime, 0);
  EXPECT_EQ(s.averageSessionDuration, 0);
  EXPECT_EQ(s.weekStartDate, at2026(3, 1));
  EXPECT_EQ(s.weekEndDate, at2026(3, 7));
}

TEST_F(WeeklyInsightsUtilTest, SummaryOfTheWorkedExamples) {
  auto work = addProfile("Work");
  auto study = addProfile("Study");
  addSession(work, at2026(3, 2, 23), at2026(3, 3, 1));    // Mon 23:00 - Tue 01:00
  addSession(work, at2026(2, 28, 22), at2026(3, 1, 2));   // two hours before the week starts
  addSession(study, at2026(3, 4, 12), at2026(3, 4, 12));  // zero length
  addSession(study, at2026(2, 27, 9), at2026(3, 1, 0));   // ends exactly at the week start
  WeeklyInsightsUtil util({work, study});

  auto s = util.computeWeeklySummary(at2026(3, 5, 10));
  ASSERT_EQ(s.days.size(), 7u);
  EXPECT_EQ(s.days[0].displayLabel, "Sun 1");
  EXPECT_EQ(s.days[0].dayOfWeek, 1);
  EXPECT_EQ(s.days[0].dayName, "Sun");
  EXPECT_EQ(s.days[1].displayLabel, "Mon 2");
  EXPECT_EQ(s.days[6].displayLabel, "Sat 7");
  EXPECT_EQ(s.days[6].date, at2026(3, 7));
  EXPECT_DOUBLE_EQ(s.days[0].totalSessionTime, 7200);
  EXPECT_DOUBLE_EQ(s.days[1].totalSessionTime, 3600);
  EXPECT_DOUBLE_EQ(s.days[2].totalSessionTime, 3600);
  EXPECT_EQ(s.days[1].sessionCount, 1);
  EXPECT_EQ(s.days[2].sessionCount, 1);
  EXPECT_EQ(s.days[3].sessionCount, 0);  // the zero-length session counts in no day
  EXPECT_EQ(s.totalSessions, 3);
  EXPECT_DOUBLE_EQ(s.totalFocusTime, 4 * 3600);
  EXPECT_DOUBLE_EQ(s.averageSessionDuration, 4 * 3600 / 3.0);

  auto again = util.computeWeeklySummary(at2026(3, 5, 10));
  EXPECT_NE(again.days[0].id, s.days[0].id);
  EXPECT_EQ(again.days[0].totalSessionTime, s.days[0].totalSessionTime);
}

TEST_F(WeeklyInsightsUtilTest, ASundayBelongsToTheWeekTheLocaleStartsOnIt) {
  WeeklyInsightsUtil util({});
  const Date sunday = at2026(3, 8, 12);
  auto us = util.computeWeeklySummary(sunday);
  EXPECT_EQ(us.weekStartDate, at2026(3, 8));
  EXPECT_EQ(us.days[0].dayOfWeek, 1);

  platform::foundation::ScopedLocale german("de_DE");
  auto de = util.computeWeeklySummary(sunday);
  EXPECT_EQ(de.weekStartDate, at2026(3, 2));
  EXPECT_EQ(de.days[0].dayOfWeek, 2);
  EXPECT_EQ(de.days[0].displayLabel, "Mo. 2");
  EXPECT_EQ(de.days[6].dayName, "So.");
}

TEST_F(WeeklyInsightsUtilTest, AWeekOverTheClockChangeHasItsShortDay) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 7, 12), at2026(3, 9, 12));  // Saturday noon to Monday noon
  WeeklyInsightsUtil util({profile});
  auto s = util.computeWeeklySummary(at2026(3, 10));
  EXPECT_EQ(s.weekStartDate, at2026(3, 8));
  EXPECT_DOUBLE_EQ(s.days[0].totalSessionTime, 23 * 3600);
  EXPECT_DOUBLE_EQ(s.days[1].totalSessionTime, 12 * 3600);
  EXPECT_DOUBLE_EQ(s.averageSessionDuration, 35 * 3600);
}

}  // namespace
}  // namespace murvi
