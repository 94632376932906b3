// Focus figures of one week: days split at midnight, only overlaps counted, weeks as the
// locale starts them.
#include "app/insights/weekly_insights_util.h"

#include <gtest/gtest.h>

#include "app/insights/monthly_insights_util.h"
#include "tests/app/insights/insights_fixture.h"
#include "tests/support/utc_date.h"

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

TEST_F(WeeklyInsightsUtilTest, TheBoundsOfAPeriodAreTheSummarysAcrossTheClockChanges) {
  // New York: summer time begins on Sunday 8 March 2026 and ends on Sunday 1 November.
  const auto [weekStart, weekLastDay] =
      WeeklyInsightsUtil::weekBounds(test::utc(2026, 3, 11, 16), calendar);
  EXPECT_EQ(weekStart, test::utc(2026, 3, 8, 5));     // Sunday 00:00 EST
  EXPECT_EQ(weekLastDay, test::utc(2026, 3, 14, 4));  // Saturday 00:00 EDT
  const auto month = MonthlyInsightsUtil::monthBounds(test::utc(2026, 11, 20, 17), calendar);
  EXPECT_EQ(month.start, test::utc(2026, 11, 1, 4));     // 00:00 EDT
  EXPECT_EQ(month.lastDay, test::utc(2026, 11, 30, 5));  // 00:00 EST
  EXPECT_EQ(month.days, 30);
  const auto leap = MonthlyInsightsUtil::monthBounds(test::utc(2028, 2, 29, 12), calendar);
  EXPECT_EQ(leap.start, test::utc(2028, 2, 1, 5));
  EXPECT_EQ(leap.lastDay, test::utc(2028, 2, 29, 5));
  EXPECT_EQ(leap.days, 29);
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

// Where a clock change happens at midnight (Santiago, Havana) a day begins at 01:00 and the
// next one at its own midnight; Apia skipped 30 December 2011 altogether. Every moment counts on
// exactly one day. Moments are UTC, day starts taken from the system's zone database.
TEST_F(WeeklyInsightsUtilTest, DaysThatDoNotBeginAtMidnightCountEachMomentOnce) {
  using test::utc;
  struct Case {
    const char* zone;
    Date weekStart;  // Sunday's first moment
    std::vector<WeeklySessionInterval> sessions;
    std::array<double, 7> dayTotals;
  };
  const Case cases[] = {
      // Sunday 8 September 2024 begins at 01:00; Monday 00:15-00:45 is Monday's.
      {"America/Santiago",
       utc(2024, 9, 8, 4),
       {{utc(2024, 9, 9, 3, 15), utc(2024, 9, 9, 3, 45)},
        {utc(2024, 9, 8, 3, 30), utc(2024, 9, 8, 4, 30)}},  // Saturday 23:30 to Sunday 01:30
       {1800, 1800, 0, 0, 0, 0, 0}},
      // Sunday 14 March 2010 begins at 01:00: 23:30 to 00:30 is half on Sunday, half on Monday.
      {"America/Havana",
       utc(2010, 3, 14, 5),
       {{utc(2010, 3, 15, 3, 30), utc(2010, 3, 15, 4, 30)},
        {utc(2010, 3, 14, 4, 30), utc(2010, 3, 14, 5, 30)}},  // Saturday 23:30 to Sunday 01:30
       {1800 + 1800, 1800, 0, 0, 0, 0, 0}},
      // Thursday 29 December 2011 23:00 to Saturday 31 December 01:00: Friday never was.
      {"Pacific/Apia",
       utc(2011, 12, 25, 10),
       {{utc(2011, 12, 30, 9), utc(2011, 12, 30, 11)}},
       {0, 0, 0, 0, 3600, 0, 3600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const Calendar zoned(*platform::foundation::TimeZone::named(c.zone),
                         platform::foundation::Locale("en_US"));
    auto r = WeeklyInsightsUtil::aggregateDays(c.sessions, c.weekStart, zoned);
    EXPECT_EQ(r.dayTotals, c.dayTotals);
    double sessionTotal = 0;
    for (const auto& s : c.sessions)
      sessionTotal += s.endTime.timeIntervalSince(std::max(s.startTime, c.weekStart));
    EXPECT_EQ(r.weekTotal, sessionTotal);
  }
}

TEST_F(WeeklyInsightsUtilTest, AMonthThatBeginsAfterMidnightCountsEachMomentOnce) {
  using test::utc;
  // Asuncion's clocks went forward at midnight on 1 October 2017: the month begins at 01:00,
  // its second day at midnight. 2 October 00:15 to 00:45 is the 2nd's.
  platform::foundation::ScopedTimeZone asuncion("America/Asuncion");
  auto r =
      MonthlyInsightsUtil::aggregateMonthDays({{utc(2017, 10, 2, 3, 15), utc(2017, 10, 2, 3, 45)}},
                                              utc(2017, 10, 1, 4), Calendar::current());
  ASSERT_EQ(r.numberOfDays, 31);
  EXPECT_EQ(r.dayTotals[0], 0);
  EXPECT_EQ(r.dayTotals[1], 1800);
  EXPECT_EQ(r.monthTotal, 1800);
}

}  // namespace
}  // namespace murvi
