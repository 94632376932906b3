#include "extensions/widget/home_widget/widget_activity_summary.h"

#include <gtest/gtest.h>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::Date;

Date wall(int year, int month, int day, int hour = 0, int minute = 0) {
  foundation::DateComponents c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  return *Calendar::current().date(c);
}

TEST(FormatWidgetDurationTest, WritesWholeMinutesHoursOrBoth) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (auto c : {Case{59, "0m"}, Case{59.9, "0m"}, Case{3599, "59m"}, Case{3600, "1h"},
                 Case{3660, "1h 1m"}, Case{5400, "1h 30m"}, Case{7500, "2h 5m"}, Case{90000, "25h"},
                 Case{-30, "0m"}, Case{-3600, "0m"}}) {
    EXPECT_EQ(formatWidgetDuration(c.seconds), c.text) << c.seconds;
  }
}

class ActivitySummaryTest : public ::testing::Test {
 protected:
  foundation::ScopedTimeZone zone{"UTC"};
  foundation::ScopedLocale locale{"en_US"};  // weeks start on Sunday
};

TEST_F(ActivitySummaryTest, SplitsAtMidnightAndStopsAtTheReferenceDate) {
  // Wednesday 2026-09-16, 12:00.
  Date ref = wall(2026, 9, 16, 12);
  std::vector<WidgetSessionInterval> spans{
      {wall(2026, 9, 14, 23, 30), wall(2026, 9, 15, 0, 30)},  // across midnight
      {wall(2026, 9, 16, 11), wall(2026, 9, 16, 13)},         // still running past ref
      {wall(2026, 9, 16, 11), wall(2026, 9, 16, 11, 30)},     // overlaps the one above
      {wall(2026, 9, 17, 9), wall(2026, 9, 17, 10)},          // after ref: nothing
      {wall(2026, 9, 15, 10), wall(2026, 9, 15, 9)},          // end before start: nothing
      {wall(2026, 9, 12, 23), wall(2026, 9, 13, 1)},          // from before the week
      {wall(2026, 9, 15), wall(2026, 9, 15, 0, 15)},          // from a day's first moment
  };
  auto s = WidgetActivitySummary::build(spans, ref, Calendar::current());
  ASSERT_EQ(s.week.size(), 7u);
  EXPECT_EQ(s.week[0].date, wall(2026, 9, 13));  // Sunday
  std::vector<double> week;
  for (const auto& d : s.week) week.push_back(d.duration);
  EXPECT_EQ(week, (std::vector<double>{3600, 1800, 1800 + 900, 3600 + 1800, 0, 0, 0}));
  ASSERT_EQ(s.month.size(), 30u);
  EXPECT_EQ(s.month[11].duration, 3600);  // the 12th
  EXPECT_EQ(s.month[12].duration, 3600);
  EXPECT_EQ(s.month[13].duration, 1800);  // the 14th
  EXPECT_EQ(s.month[14].duration, 2700);
  EXPECT_EQ(s.month[15].duration, 5400);  // the 16th, in both lists
  EXPECT_EQ(s.monthLeadingDays, 2);       // 1 September 2026 is a Tuesday
}

TEST_F(ActivitySummaryTest, LeadingDaysFollowTheFirstWeekdayAndFebruaryHasItsLeapDay) {
  Date ref = wall(2024, 2, 10, 8);  // February 2024 begins on a Thursday
  EXPECT_EQ(WidgetActivitySummary::build({}, ref, Calendar::current()).monthLeadingDays, 4);
  EXPECT_EQ(WidgetActivitySummary::build({}, ref, Calendar::current()).month.size(), 29u);
  foundation::ScopedLocale monday{"en_GB"};
  auto s = WidgetActivitySummary::build({}, ref, Calendar::current());
  EXPECT_EQ(s.monthLeadingDays, 3);
  EXPECT_EQ(s.week.front().date, wall(2024, 2, 5));  // a Monday
  // A month beginning on the day before the first weekday needs six blank cells.
  EXPECT_EQ(
      WidgetActivitySummary::build({}, wall(2026, 2, 3), Calendar::current()).monthLeadingDays, 6);
}

TEST_F(ActivitySummaryTest, DaysAreCalendarDaysAcrossADaylightSavingChange) {
  foundation::ScopedTimeZone berlin{"Europe/Berlin"};
  Date ref = wall(2026, 3, 31, 12);  // clocks went forward on 29 March
  auto s = WidgetActivitySummary::build({{wall(2026, 3, 29, 0), wall(2026, 3, 30, 0)}}, ref,
                                        Calendar::current());
  EXPECT_EQ(s.month[28].duration, 23 * 3600);
  EXPECT_EQ(s.month[29].date.timeIntervalSince(s.month[28].date), 23 * 3600);
}

// A day that begins at 01:00 (the clock change at midnight in Santiago and Havana) ends at the
// next day's own midnight, so each moment is counted on one day. Moments are UTC, day starts
// taken from the system's zone database.
TEST_F(ActivitySummaryTest, DaysThatDoNotBeginAtMidnightCountEachMomentOnce) {
  using test::utc;
  struct Case {
    const char* zone;
    Date ref;
    WidgetSessionInterval session;
    std::vector<WidgetActivityDay> firstDays;  // Sunday and Monday of the week
  };
  const Case cases[] = {
      {"America/Santiago",
       utc(2024, 9, 10, 15),
       {utc(2024, 9, 9, 3, 15), utc(2024, 9, 9, 3, 45)},  // Monday 00:15 to 00:45
       {{utc(2024, 9, 8, 4), 0}, {utc(2024, 9, 9, 3), 1800}}},
      {"America/Havana",
       utc(2010, 3, 16, 17),
       {utc(2010, 3, 15, 3, 30), utc(2010, 3, 15, 4, 30)},  // Sunday 23:30 to Monday 00:30
       {{utc(2010, 3, 14, 5), 1800}, {utc(2010, 3, 15, 4), 1800}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    foundation::ScopedTimeZone here{c.zone};
    auto s = WidgetActivitySummary::build({c.session}, c.ref, Calendar::current());
    ASSERT_EQ(s.week.size(), 7u);
    EXPECT_EQ(std::vector<WidgetActivityDay>(s.week.begin(), s.week.begin() + 2), c.firstDays);
  }
}

}  // namespace
}  // namespace murvi
