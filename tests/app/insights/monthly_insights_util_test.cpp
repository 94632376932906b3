// Focus figures of one month: its length, its boundaries and the English day names.
#include "app/insights/monthly_insights_util.h"

#include <gtest/gtest.h>

#include "tests/app/insights/insights_fixture.h"

namespace murvi {
namespace {

using platform::foundation::Calendar;

using MonthlyInsightsUtilTest = testing::InsightsFixture;

TEST_F(MonthlyInsightsUtilTest, LeapFebruaryWithoutSessions) {
  MonthlyInsightsUtil util({addProfile("Work")});
  auto s = util.computeMonthlySummary(at(2028, 2, 15, 12));
  EXPECT_EQ(s.daysInMonth, 29);
  ASSERT_EQ(s.days.size(), 29u);
  EXPECT_EQ(s.monthStartDate, at(2028, 2, 1));
  EXPECT_EQ(s.monthEndDate, at(2028, 2, 29));
  EXPECT_EQ(s.days[28].dayOfMonth, 29);
  EXPECT_EQ(s.totalSessions, 0);
  EXPECT_EQ(s.averageSessionDuration, 0);
  for (const auto& day : s.days) EXPECT_EQ(day.sessionCount, 0);
}

TEST_F(MonthlyInsightsUtilTest, ASessionOverTheMonthsEndCountsInBothMonths) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 31, 22), at2026(4, 1, 2));
  addSession(profile, at2026(2, 28, 20), at2026(3, 1));     // ends exactly at the month start
  addSession(profile, at2026(3, 10, 9), at2026(3, 10, 9));  // zero length
  MonthlyInsightsUtil util({profile});

  auto march = util.computeMonthlySummary(at2026(3, 5));
  ASSERT_EQ(march.days.size(), 31u);
  EXPECT_DOUBLE_EQ(march.days[30].totalSessionTime, 7200);
  EXPECT_EQ(march.days[30].sessionCount, 1);
  EXPECT_EQ(march.days[0].sessionCount, 0);
  EXPECT_EQ(march.days[9].sessionCount, 0);
  EXPECT_EQ(march.totalSessions, 2);  // the zero-length session counts here only
  EXPECT_DOUBLE_EQ(march.totalFocusTime, 7200);
  EXPECT_DOUBLE_EQ(march.averageSessionDuration, 3600);
  // The month holds the short day of the clock change.
  EXPECT_DOUBLE_EQ(march.days[7].date.timeIntervalSince(march.days[6].date), 86400);
  EXPECT_DOUBLE_EQ(march.days[8].date.timeIntervalSince(march.days[7].date), 23 * 3600);

  auto april = util.computeMonthlySummary(at2026(4, 20));
  EXPECT_EQ(april.daysInMonth, 30);
  EXPECT_DOUBLE_EQ(april.days[0].totalSessionTime, 7200);
  EXPECT_EQ(april.totalSessions, 1);
  EXPECT_DOUBLE_EQ(april.averageSessionDuration, 7200);
}

// The month is read from the store by its span: saved and unsaved sessions that reach into it
// count, the same day of another year and a running session do not.
TEST_F(MonthlyInsightsUtilTest, OnlyTheMonthsCompletedSessionsCountSavedOrNot) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10));
  addSession(profile, at(2016, 3, 2, 9), at(2016, 3, 2, 10));
  addSession(profile, at2026(2, 28, 23), at2026(3, 1, 1));  // an hour of it in March
  context().save();
  addSession(profile, at2026(3, 3, 9), at2026(3, 3, 9, 30));
  addSession(profile, at2026(3, 4, 9), std::nullopt);
  MonthlyInsightsUtil util({profile});

  auto march = util.computeMonthlySummary(at2026(3, 5));
  EXPECT_EQ(march.totalSessions, 3);
  EXPECT_DOUBLE_EQ(march.totalFocusTime, 3600 + 3600 + 1800);
  EXPECT_DOUBLE_EQ(march.days[0].totalSessionTime, 3600);
  EXPECT_EQ(util.computeMonthlySummary(at(2016, 3, 5)).totalSessions, 1);
}

TEST_F(MonthlyInsightsUtilTest, DayNamesAreEnglishWhateverTheLanguage) {
  platform::foundation::ScopedLocale german("de_DE");
  MonthlyInsightsUtil util({});
  auto s = util.computeMonthlySummary(at2026(3, 5));
  EXPECT_EQ(s.days[0].dayName, "Sun");  // 1 March 2026
  EXPECT_EQ(s.days[6].dayName, "Sat");
  EXPECT_EQ(MonthlyInsightsUtil::monthStart(at2026(3, 31, 23, 59), Calendar::current()),
            at2026(3, 1));
}

TEST_F(MonthlyInsightsUtilTest, AggregationOfAMonthStartCountsItsDays) {
  auto r = MonthlyInsightsUtil::aggregateMonthDays({{at2026(2, 27, 12), at2026(3, 2, 12)}},
                                                   at2026(2, 1), Calendar::current());
  EXPECT_EQ(r.numberOfDays, 28);
  ASSERT_EQ(r.dayTotals.size(), 28u);
  EXPECT_DOUBLE_EQ(r.dayTotals[26], 12 * 3600);
  EXPECT_DOUBLE_EQ(r.dayTotals[27], 24 * 3600);
  EXPECT_EQ(r.overlappingIntervals, 1);
  EXPECT_DOUBLE_EQ(r.monthTotal, 36 * 3600);
}

}  // namespace
}  // namespace murvi
