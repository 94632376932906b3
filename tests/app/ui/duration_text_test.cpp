// Duration, day and period texts, with their exact output in English (US) in New York.
#include "app/ui/duration_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/screentime/family_activity_selection.h"
#include "tests/app/insights/insights_fixture.h"

namespace murvi {
namespace {

using testing::InsightsFixture;

// Pins the exact output of the duration, day and period texts, mostly through pairs of input and
// expected text. The duration tests are plain functions of a number and need no fixture. The date
// tests run on InsightsFixture, whose at() and at2026() build the dates and whose clock settles
// which day is today. The two constants feed the cases that do not fit a whole number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DurationText, MinutesTexts) {
  // From 60 up the minutes are split, and a zero rest is dropped: 150 is 2 × 60 + 30, while 120
  // gives just "2h". Smaller and negative values stay in minutes.
  const std::pair<std::int64_t, const char*> cases[] = {
      {59, "59 min"}, {60, "1h"},     {61, "1h 1m"}, {0, "0 min"},
      {-5, "-5 min"}, {45, "45 min"}, {120, "2h"},   {150, "2h 30m"},
  };
  for (const auto& [minutes, text] : cases)
    EXPECT_EQ(formatDurationMinutes(minutes), text) << minutes;
}

TEST(DurationText, SecondsTexts) {
  struct Case {
    double seconds;
    const char *clock, *shortForm, *hms, *full;
  };
  // 3725 is 3600 + 2 × 60 + 5. Fractions are cut, not rounded, and the short form keeps only the
  // largest unit, so 5400 gives "1h". Below zero only the h/m/s form keeps the sign; the others
  // stop at zero. Hours do not wrap at 24.
  const Case cases[] = {
      {0, "00:00:00", "0m", "0s", "0m"},
      {-12.5, "00:00:00", "0m", "-12s", "0m"},
      {45, "00:00:45", "0m", "45s", "0m"},
      {59.9, "00:00:59", "0m", "59s", "0m"},
      {60, "00:01:00", "1m", "1m 0s", "1m"},
      {150, "00:02:30", "2m", "2m 30s", "2m"},
      {3599, "00:59:59", "59m", "59m 59s", "59m"},
      {3600, "01:00:00", "1h", "1h 0m 0s", "1h 0m"},
      {3661, "01:01:01", "1h", "1h 1m 1s", "1h 1m"},
      {3725, "01:02:05", "1h", "1h 2m 5s", "1h 2m"},
      {5400, "01:30:00", "1h", "1h 30m 0s", "1h 30m"},
      {7260, "02:01:00", "2h", "2h 1m 0s", "2h 1m"},
      {360000, "100:00:00", "100h", "100h 0m 0s", "100h 0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatClockTime(c.seconds), c.clock) << c.seconds;
    EXPECT_EQ(formatShortDuration(c.seconds), c.shortForm) << c.seconds;
    EXPECT_EQ(formatDurationHMS(c.seconds), c.hms) << c.seconds;
    EXPECT_EQ(formatDuration(c.seconds), c.full) << c.seconds;
  }
}

TEST(DurationText, NonFiniteAndHugeSecondsAreHeldInsteadOfOverflowing) {
  EXPECT_EQ(formatDuration(kNaN), "0m");
  EXPECT_EQ(formatShortDuration(kNaN), "0m");
  EXPECT_EQ(formatClockTime(kNaN), "00:00:00");
  EXPECT_EQ(formatDurationHMS(kNaN), "0s");
  EXPECT_EQ(formatClockTime(-kInf), "00:00:00");
  // The largest whole number of seconds: 2562047788015215 h 30 min 7 s.
  EXPECT_EQ(formatDuration(kInf), "2562047788015215h 30m");
  EXPECT_EQ(formatShortDuration(1e300), "2562047788015215h");
  EXPECT_EQ(formatClockTime(kInf), "2562047788015215:30:07");
  // 1e19 is finite but above the 64-bit limit of about 9.22e18, so it is held just like infinity.
  // Converting it directly would be undefined behaviour in C++.
  EXPECT_EQ(formatDurationHMS(1e19), "2562047788015215h 30m 7s");
  EXPECT_EQ(wholeSeconds(-kInf), std::numeric_limits<std::int64_t>::min());
  // Cut towards zero; rounding down would give -3.
  EXPECT_EQ(wholeSeconds(-2.9), -2);
}

TEST(DurationText, SelectionCountsEveryKindAndAlwaysSaysItems) {
  platform::screentime::FamilyActivitySelection selection;
  EXPECT_EQ(selectionItemCountText(selection), "0 items");
  selection.webDomainTokens.insert(platform::screentime::WebDomainToken::forIdentifier("d1"));
  EXPECT_EQ(selectionItemCountText(selection), "1 items");
  selection.applicationTokens.insert(platform::screentime::ApplicationToken::forIdentifier("a1"));
  selection.categoryTokens.insert(platform::screentime::ActivityCategoryToken::forIdentifier("c1"));
  EXPECT_EQ(selectionItemCountText(selection), "3 items");
}

using DateText = InsightsFixture;

TEST_F(DateText, DayLabelWeekAndMonthRanges) {
  EXPECT_EQ(formatDayLabel(at2026(3, 5, 10)), "Thursday, Mar 5");
  // One month, two months of one year, two years.
  EXPECT_EQ(formatWeekRange(at2026(3, 1), at2026(3, 7)), "Mar 1 - 7");
  // The year is written once when both ends share it, and on both sides when they do not.
  EXPECT_EQ(formatWeekRange(at2026(1, 29), at2026(2, 4)), "Jan 29 - Feb 4, 2026");
  EXPECT_EQ(formatWeekRange(at(2025, 12, 28), at2026(1, 3)), "Dec 28, 2025 - Jan 3, 2026");
  // Unlike the week range, a range within one month still names both ends.
  EXPECT_EQ(formatMonthRange(at2026(3, 1), at2026(3, 31)), "Mar - Mar");
  EXPECT_EQ(formatMonthRange(at2026(1, 1), at2026(3, 1)), "Jan - Mar");
  EXPECT_EQ(formatMonthRange(at(2025, 12, 1), at2026(1, 31)), "Dec 2025 - Jan 2026");
}

TEST_F(DateText, DatesFollowTheUsersLocale) {
  platform::foundation::ScopedLocale german("de_DE");
  EXPECT_EQ(formatDayLabel(at2026(3, 5, 10)), "Donnerstag, 5. März");
  // Only the month's name is translated here; it still stands before the day, whereas the day
  // label above takes the German order.
  EXPECT_EQ(formatWeekRange(at2026(3, 1), at2026(3, 7)), "Mär 1 - 7");
}

TEST_F(DateText, RelativeDayTurnsAtMidnight) {
  EXPECT_EQ(formatRelativeDay(at2026(3, 5, 0, 0)), "Today");
  EXPECT_EQ(formatRelativeDay(at2026(3, 5, 23, 59)), "Today");
  // Calendar days are compared, not hours elapsed: one minute before midnight is already
  // yesterday.
  EXPECT_EQ(formatRelativeDay(at2026(3, 4, 23, 59)), "Yesterday");
  EXPECT_EQ(formatRelativeDay(at2026(3, 4, 0, 0)), "Yesterday");
  EXPECT_EQ(formatRelativeDay(at2026(3, 3, 23, 59)), "Mar 3, 2026");
  // A coming day gets its plain date, with no word of its own.
  EXPECT_EQ(formatRelativeDay(at2026(3, 6, 9)), "Mar 6, 2026");
}

}  // namespace
}  // namespace murvi
