#include "platform/foundation/date_formatter.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

using Style = DateFormatter::Style;

Date utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&t)));
}

class DateFormatterTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
  ScopedTimeZone zone{"America/New_York"};
  ScopedLocale locale{"en_US"};
  // Saturday 2026-03-14 09:41 EDT.
  const Date now = utc(2026, 3, 14, 13, 41);
  ScopedFrozenClock clock{now};
};

TEST_F(DateFormatterTest, FormatsByPatternInTheCurrentZone) {
  const std::pair<const char*, std::string> cases[] = {
      {"EEEE, MMM d 'at' h:mm a", "Saturday, Mar 14 at 9:41 AM"},
      {"'Today at' h:mm a", "Today at 9:41 AM"},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-14 09:41:00"},
      {"E d MMMM", "Sat 14 March"},
  };
  for (auto [pattern, expected] : cases) {
    DateFormatter f;
    f.dateFormat = pattern;
    EXPECT_EQ(f.string(now), expected) << pattern;
  }
  DateFormatter f;
  f.dateFormat = "h:mm a";
  f.timeZone = *TimeZone::named("Europe/Berlin");
  EXPECT_EQ(f.string(now), "2:41 PM");
}

TEST_F(DateFormatterTest, FormatsByStyleWithPlainSpacesAndAtBetweenDateAndTime) {
  struct Case {
    Style date, time;
    const char* expected;
  };
  const Case cases[] = {
      {Style::shortStyle, Style::none, "3/14/26"},
      {Style::mediumStyle, Style::none, "Mar 14, 2026"},
      {Style::longStyle, Style::none, "March 14, 2026"},
      {Style::fullStyle, Style::none, "Saturday, March 14, 2026"},
      {Style::none, Style::shortStyle, "9:41 AM"},
      {Style::none, Style::mediumStyle, "9:41:00 AM"},
      {Style::mediumStyle, Style::shortStyle, "Mar 14, 2026 at 9:41 AM"},
      {Style::longStyle, Style::shortStyle, "March 14, 2026 at 9:41 AM"},
      {Style::shortStyle, Style::shortStyle, "3/14/26, 9:41 AM"},
      {Style::none, Style::none, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateFormatter::localizedString(now, c.date, c.time), c.expected);
  }
  ScopedLocale german("de_DE");
  EXPECT_EQ(DateFormatter::localizedString(now, Style::mediumStyle, Style::shortStyle),
            "14.03.2026, 09:41");
}

TEST_F(DateFormatterTest, NamesYesterdayTodayAndTomorrowFromTheDeviceClock) {
  DateFormatter f;
  f.dateStyle = Style::mediumStyle;
  f.timeStyle = Style::shortStyle;
  f.doesRelativeDateFormatting = true;
  EXPECT_EQ(f.string(now), "Today at 9:41 AM");
  EXPECT_EQ(f.string(utc(2026, 3, 15, 3, 59)), "Today at 11:59 PM");
  EXPECT_EQ(f.string(utc(2026, 3, 16, 3, 59)), "Tomorrow at 11:59 PM");
  EXPECT_EQ(f.string(utc(2026, 3, 13, 4, 0)), "Yesterday at 12:00 AM");
  EXPECT_EQ(f.string(utc(2026, 3, 16, 13)), "Mar 16, 2026 at 9:00 AM");
  f.timeStyle = Style::none;
  EXPECT_EQ(f.string(utc(2026, 3, 15, 12)), "Tomorrow");
  Clock::advance(86400);
  EXPECT_EQ(f.string(utc(2026, 3, 15, 12)), "Today");
}

TEST_F(DateFormatterTest, ParsesTextInItsPattern) {
  DateFormatter f;
  f.dateFormat = "yyyy-MM-dd HH:mm";
  EXPECT_EQ(f.date("2026-03-14 09:41"), now);
  EXPECT_EQ(f.date("2026-03-14 09:41 extra"), std::nullopt);
  EXPECT_EQ(f.date("2026-13-14 09:41"), std::nullopt);
  EXPECT_EQ(f.date("yesterday"), std::nullopt);
}

TEST_F(DateFormatterTest, WritesAndReadsISO8601InternetTimes) {
  Date d = now.addingTimeInterval(0.25);
  EXPECT_EQ(ISO8601DateFormatter::string(d), "2026-03-14T13:41:00.250Z");
  EXPECT_EQ(ISO8601DateFormatter::string(d, TimeZone::current()), "2026-03-14T09:41:00.250-04:00");
  EXPECT_EQ(ISO8601DateFormatter::string(d, *TimeZone::named("Asia/Kolkata"), false),
            "2026-03-14T19:11:00+05:30");
  EXPECT_EQ(ISO8601DateFormatter::date("2026-03-14T09:41:00.250-04:00"), d);
  EXPECT_EQ(ISO8601DateFormatter::date("2026-03-14T13:41:00Z"), now);
  EXPECT_EQ(ISO8601DateFormatter::date("2026-03-14 13:41:00"), std::nullopt);
}

TEST_F(DateFormatterTest, PhrasesRelativeTimesInTheLargestUnit) {
  using Units = RelativeDateTimeFormatter::UnitsStyle;
  using Named = RelativeDateTimeFormatter::DateTimeStyle;
  struct Case {
    double offset;
    Units units;
    Named style;
    const char* expected;
  };
  const Case cases[] = {
      {300, Units::full, Named::numeric, "in 5 minutes"},
      {-7200, Units::full, Named::numeric, "2 hours ago"},
      {90, Units::full, Named::numeric, "in 1 minute"},
      {0, Units::full, Named::numeric, "in 0 seconds"},
      {0, Units::full, Named::named, "now"},
      {86400, Units::full, Named::numeric, "in 1 day"},
      {86400, Units::full, Named::named, "tomorrow"},
      {-86400 * 2, Units::full, Named::named, "2 days ago"},
      {86400 * 10, Units::full, Named::numeric, "in 1 week"},
      {-300, Units::shortStyle, Named::numeric, "5 min. ago"},
      {7200, Units::shortStyle, Named::numeric, "in 2 hr."},
      {-86400 * 40, Units::full, Named::numeric, "1 month ago"},
  };
  for (const auto& c : cases) {
    RelativeDateTimeFormatter f;
    f.unitsStyle = c.units;
    f.dateTimeStyle = c.style;
    EXPECT_EQ(f.localizedString(now.addingTimeInterval(c.offset)), c.expected) << c.offset;
    EXPECT_EQ(f.localizedString(c.offset), c.expected) << c.offset;
  }
  RelativeDateTimeFormatter f;
  f.dateTimeStyle = Named::named;
  f.formattingContext = RelativeDateTimeFormatter::Context::beginningOfSentence;
  EXPECT_EQ(f.localizedString(now.addingTimeInterval(86400)), "Tomorrow");
  // Measured from the given date, not the clock.
  RelativeDateTimeFormatter numeric;
  EXPECT_EQ(numeric.localizedString(utc(2020, 1, 1, 12), utc(2020, 1, 1, 15)), "3 hours ago");
}

TEST(DurationFormatter, WritesTimerAndSummaryTexts) {
  ScopedLocale locale("en_US");
  const std::tuple<double, bool, const char*> positional[] = {
      {3903, false, "1:05:03"},   {303, false, "5:03"},  {303, true, "05:03"},
      {3903, true, "01:05:03"},   {0, false, "0:00"},    {59.9, false, "0:59"},
      {36000, false, "10:00:00"}, {-65, false, "-1:05"},
  };
  for (auto [seconds, pad, expected] : positional) {
    EXPECT_EQ(DurationFormatter::positional(seconds, pad), expected) << seconds;
  }
  const std::tuple<double, bool, const char*> abbreviated[] = {
      {3900, false, "1h 5m"}, {7200, false, "2h"},   {2700, false, "45m"}, {59, false, "0m"},
      {0, true, "0s"},        {3605, true, "1h 5s"}, {-5, false, "0m"},    {90000, false, "25h"},
  };
  for (auto [seconds, withSeconds, expected] : abbreviated) {
    EXPECT_EQ(DurationFormatter::abbreviated(seconds, withSeconds), expected) << seconds;
  }
}

}  // namespace
}  // namespace platform::foundation
