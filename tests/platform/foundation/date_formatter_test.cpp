/*
 * Checks the texts that the date, ISO 8601, relative time and duration formatters produce, and the
 * parsing of the first two. The fixture fixes the device directory, zone, locale and clock, so
 * "now" is the same instant throughout and a test need only change the setting it is about.
 * Several tests switch zone or locale between calls, or use formatters side by side and on several
 * threads, because formatters are kept between calls and must not answer with an earlier setting.
 * Expected texts are written out in full, and instants are given in UTC.
 */
#include "platform/foundation/date_formatter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "tests/support/utc_date.h"

namespace platform::foundation {
namespace {

using murvi::test::utc;

using Style = DateFormatter::Style;

// Order matters: the clock is frozen at now, which must be initialised before it, and it stores
// its state in the device directory, which must outlive it.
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
  // Text in single quotes is copied as it stands; the letters outside are pattern fields.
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
  // The formatter's own zone wins over the current one. Berlin is still on winter time on this
  // date, so 13:41 UTC reads 14:41, five hours ahead of New York and not six.
  f.timeZone = *TimeZone::named("Europe/Berlin");
  EXPECT_EQ(f.string(now), "2:41 PM");
}

TEST_F(DateFormatterTest, FormatsByStyleWithPlainSpacesAndAtBetweenDateAndTime) {
  struct Case {
    Style date, time;
    const char* expected;
  };
  // With both parts, the medium and long date styles join them with "at" and the short one with a
  // comma. With neither, the text is empty.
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
  // Replaces the fixture's locale for the rest of the test; German joins the parts with a comma
  // even in the medium style.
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
  // The last minute of Saturday in New York, already Sunday in UTC: the day is judged in the
  // formatter's zone.
  EXPECT_EQ(f.string(utc(2026, 3, 15, 3, 59)), "Today at 11:59 PM");
  EXPECT_EQ(f.string(utc(2026, 3, 16, 3, 59)), "Tomorrow at 11:59 PM");
  EXPECT_EQ(f.string(utc(2026, 3, 13, 4, 0)), "Yesterday at 12:00 AM");
  // Two days ahead has no word here, so the usual date style is used.
  EXPECT_EQ(f.string(utc(2026, 3, 16, 13)), "Mar 16, 2026 at 9:00 AM");
  f.timeStyle = Style::none;
  EXPECT_EQ(f.string(utc(2026, 3, 15, 12)), "Tomorrow");
  // The same instant turns from "Tomorrow" into "Today" once the clock moves a day, so the word
  // has to be worked out anew at each call.
  Clock::advance(86400);
  EXPECT_EQ(f.string(utc(2026, 3, 15, 12)), "Today");
}

TEST_F(DateFormatterTest, ParsesTextInItsPattern) {
  DateFormatter f;
  f.dateFormat = "yyyy-MM-dd HH:mm";
  // Read in the current zone: 09:41 EDT is 13:41 UTC. The whole text must fit the pattern, so
  // trailing text is refused, and month 13 is refused rather than rolled over into the next year.
  EXPECT_EQ(f.date("2026-03-14 09:41"), now);
  EXPECT_EQ(f.date("2026-03-14 09:41 extra"), std::nullopt);
  EXPECT_EQ(f.date("2026-13-14 09:41"), std::nullopt);
  EXPECT_EQ(f.date("yesterday"), std::nullopt);
}

// Zones whose rules changed after the zone data compiled into ICU: Egypt's summer time from
// 2023, Mexico's end of summer time in 2022, Kazakhstan's single zone from 2024, and Chile's
// Aysen region made a zone of its own in 2025. Expected texts are the system database's.
TEST_F(DateFormatterTest, WallTimesAndOffsetsComeFromTheSystemZoneDatabase) {
  struct Case {
    const char* zone;
    Date at;
    const char* time;      // "h:mm a"
    const char* internet;  // ISO 8601 in that zone
  };
  // Some rows test the change itself. Berlin's is the first instant after the skipped hour. Lord
  // Howe moves by half an hour, from 02:00 at +10:30 to 02:30 at +11:00. Apia left out 30 December
  // 2011 altogether, so 10:00 UTC on that date is midnight on the 31st at +14:00.
  const Case cases[] = {
      {"Africa/Cairo", utc(2025, 7, 6, 6), "9:00 AM", "2025-07-06T09:00:00.000+03:00"},
      {"Africa/Cairo", utc(2025, 1, 6, 7), "9:00 AM", "2025-01-06T09:00:00.000+02:00"},
      {"America/Mexico_City", utc(2024, 7, 15, 15), "9:00 AM", "2024-07-15T09:00:00.000-06:00"},
      {"Asia/Almaty", utc(2024, 7, 15, 4), "9:00 AM", "2024-07-15T09:00:00.000+05:00"},
      {"America/Coyhaique", utc(2025, 7, 15, 12), "9:00 AM", "2025-07-15T09:00:00.000-03:00"},
      {"Europe/Berlin", utc(2024, 3, 31, 1), "3:00 AM", "2024-03-31T03:00:00.000+02:00"},
      {"Australia/Lord_Howe", utc(2024, 10, 5, 15, 30), "2:30 AM", "2024-10-06T02:30:00.000+11:00"},
      {"Asia/Kathmandu", utc(2024, 3, 10, 3, 15), "9:00 AM", "2024-03-10T09:00:00.000+05:45"},
      {"Pacific/Apia", utc(2011, 12, 30, 10), "12:00 AM", "2011-12-31T00:00:00.000+14:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const TimeZone zone = *TimeZone::named(c.zone);
    DateFormatter pattern;
    pattern.dateFormat = "'Today at' h:mm a";
    pattern.timeZone = zone;
    EXPECT_EQ(pattern.string(c.at), std::string("Today at ") + c.time);
    DateFormatter style;
    style.timeStyle = Style::shortStyle;
    style.timeZone = zone;
    EXPECT_EQ(style.string(c.at), c.time);
    EXPECT_EQ(ISO8601DateFormatter::string(c.at, zone), c.internet);
    DateFormatter parser;
    parser.dateFormat = "yyyy-MM-dd'T'HH:mm";
    parser.timeZone = zone;
    // The first 16 characters, such as "2025-07-06T09:00", carry no offset, so the parser has to
    // find it from its zone. None of the rows lies in a repeated hour, so there is one instant to
    // return to.
    EXPECT_EQ(parser.date(std::string(c.internet).substr(0, 16)), c.at);
  }
}

TEST_F(DateFormatterTest, WritesAndReadsISO8601InternetTimes) {
  // A quarter second is exact in binary, so it survives writing and reading unchanged.
  Date d = now.addingTimeInterval(0.25);
  EXPECT_EQ(ISO8601DateFormatter::string(d), "2026-03-14T13:41:00.250Z");
  EXPECT_EQ(ISO8601DateFormatter::string(d, TimeZone::current()), "2026-03-14T09:41:00.250-04:00");
  // The last argument drops the fraction. India is 5:30 ahead, which turns 13:41 into 19:11.
  EXPECT_EQ(ISO8601DateFormatter::string(d, *TimeZone::named("Asia/Kolkata"), false),
            "2026-03-14T19:11:00+05:30");
  EXPECT_EQ(ISO8601DateFormatter::date("2026-03-14T09:41:00.250-04:00"), d);
  EXPECT_EQ(ISO8601DateFormatter::date("2026-03-14T13:41:00Z"), now);
  // A space in place of the T and no zone: not an internet time, so nothing is returned.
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
  // The count is cut, not rounded: 90 seconds are 1 minute, 10 days 1 week, 40 days 1 month. The
  // named style uses a word where there is one ("now", "tomorrow") and otherwise falls back to a
  // number, as for two days ago.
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
    // The clock is frozen at now, so the date and the bare offset must give the same phrase.
    EXPECT_EQ(f.localizedString(now.addingTimeInterval(c.offset)), c.expected) << c.offset;
    EXPECT_EQ(f.localizedString(c.offset), c.expected) << c.offset;
  }
  RelativeDateTimeFormatter f;
  f.dateTimeStyle = Named::named;
  // Makes the first letter a capital: "Tomorrow" where the table above has "tomorrow".
  f.formattingContext = RelativeDateTimeFormatter::Context::beginningOfSentence;
  EXPECT_EQ(f.localizedString(now.addingTimeInterval(86400)), "Tomorrow");
  // Measured from the given date, not the clock.
  RelativeDateTimeFormatter numeric;
  EXPECT_EQ(numeric.localizedString(utc(2020, 1, 1, 12), utc(2020, 1, 1, 15)), "3 hours ago");
}

// Formatters are kept between calls; each step below runs after the zone or locale of the one
// before it changed, and must read as a formatter built afresh for the new settings would.
TEST_F(DateFormatterTest, KeptFormattersFollowZoneAndLocaleChanges) {
  struct Step {
    const char* zone;
    const char* locale;
    // A function and not a finished text, because it must run after the step's zone and locale are
    // in place.
    std::function<std::string()> text;
    const char* expected;
  };
  auto pattern = [&](const char* p) {
    // The pattern pointer is copied into the returned function, which outlives this call and its
    // parameter.
    return [this, p] {
      DateFormatter f;
      f.dateFormat = p;
      return f.string(now);
    };
  };
  auto styles = [&](Style date, Style time) {
    return [this, date, time] { return DateFormatter::localizedString(now, date, time); };
  };
  auto relative = [&] {
    DateFormatter f;
    f.dateStyle = Style::mediumStyle;
    f.timeStyle = Style::shortStyle;
    f.doesRelativeDateFormatting = true;
    return f.string(now);
  };
  // Written back in UTC, so the text shows which zone the parser used: 09:41 is 13:41 UTC in New
  // York and 08:41 in Berlin.
  auto parsed = [&] {
    DateFormatter f;
    f.dateFormat = "yyyy-MM-dd HH:mm";
    auto date = f.date("2026-03-14 09:41");
    return date ? ISO8601DateFormatter::string(*date) : "none";
  };
  auto internet = [&] { return ISO8601DateFormatter::string(now, TimeZone::current(), false); };
  auto fromTemplate = [&] {
    return DateFormatter::dateFormatFromTemplate("EEEEMMMd", Locale::current());
  };
  auto duration = [] { return DurationFormatter::abbreviated(3900); };
  auto phrase = [&] {
    RelativeDateTimeFormatter f;
    // Both dates are passed, so this phrase changes with the locale alone.
    return f.localizedString(now.addingTimeInterval(-7200), now);
  };
  // The order is part of the test: neighbouring steps often differ in just the zone or just the
  // locale, and the fourth returns to the settings of the first. In Kiritimati, at +14:00, it is
  // already 03:41 on Sunday, yet the text stays "Heute" because today is taken in the same zone.
  const Step steps[] = {
      {"America/New_York", "en_US", pattern("EEEE h:mm a"), "Saturday 9:41 AM"},
      {"Europe/Berlin", "en_US", pattern("EEEE h:mm a"), "Saturday 2:41 PM"},
      {"Europe/Berlin", "de_DE", pattern("EEEE h:mm a"), "Samstag 2:41 PM"},
      {"America/New_York", "en_US", pattern("EEEE h:mm a"), "Saturday 9:41 AM"},
      {"America/New_York", "en_US", styles(Style::mediumStyle, Style::shortStyle),
       "Mar 14, 2026 at 9:41 AM"},
      {"Asia/Kolkata", "en_US", styles(Style::mediumStyle, Style::shortStyle),
       "Mar 14, 2026 at 7:11 PM"},
      {"Asia/Kolkata", "de_DE", styles(Style::mediumStyle, Style::shortStyle), "14.03.2026, 19:11"},
      {"America/New_York", "en_US", relative, "Today at 9:41 AM"},
      {"America/New_York", "de_DE", relative, "Heute, 09:41"},
      {"Pacific/Kiritimati", "de_DE", relative, "Heute, 03:41"},
      {"America/New_York", "en_US", parsed, "2026-03-14T13:41:00.000Z"},
      {"Europe/Berlin", "en_US", parsed, "2026-03-14T08:41:00.000Z"},
      {"Europe/Berlin", "en_US", internet, "2026-03-14T14:41:00+01:00"},
      {"Asia/Kolkata", "en_US", internet, "2026-03-14T19:11:00+05:30"},
      {"Asia/Kolkata", "en_US", fromTemplate, "EEEE, MMM d"},
      {"Asia/Kolkata", "de_DE", fromTemplate, "EEEE, d. MMM"},
      {"Asia/Kolkata", "de_DE", duration, "1 Std., 5 Min."},
      {"Asia/Kolkata", "en_US", duration, "1h 5m"},
      {"Asia/Kolkata", "en_US", phrase, "2 hours ago"},
      {"Asia/Kolkata", "de_DE", phrase, "vor 2 Stunden"},
  };
  for (const auto& step : steps) {
    ScopedTimeZone zone(step.zone);
    ScopedLocale locale(step.locale);
    EXPECT_EQ(step.text(), step.expected) << step.zone << " " << step.locale;
  }
}

TEST_F(DateFormatterTest, KeptFormattersFollowTheZoneOfTheEnvironment) {
  // The fixture's override would win over TZ, so it is lifted first.
  TimeZone::setCurrentOverride(std::nullopt);
  // The last row names the first zone again, with a colon, after Tokyo has been in use.
  const std::pair<const char*, const char*> cases[] = {
      {"America/New_York", "9:41 AM"},
      {"Asia/Tokyo", "10:41 PM"},
      {":America/New_York", "9:41 AM"},
  };
  for (auto [zone, expected] : cases) {
    ScopedEnvironmentTimeZone environment(zone);
    EXPECT_EQ(DateFormatter::localizedString(now, Style::none, Style::shortStyle), expected)
        << zone;
  }
}

TEST_F(DateFormatterTest, AFormatterWithItsOwnZoneIsNotConfusedWithTheCurrentOne) {
  DateFormatter berlin;
  berlin.dateFormat = "HH:mm";
  berlin.timeZone = *TimeZone::named("Europe/Berlin");
  DateFormatter current;
  current.dateFormat = "HH:mm";
  // The two share a pattern and differ in zone. Taking turns lets each call meet what the other
  // one left behind; a formatter kept by pattern alone would give one of them the wrong hour.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(berlin.string(now), "14:41");
    EXPECT_EQ(current.string(now), "09:41");
  }
}

TEST_F(DateFormatterTest, FormatsOnSeveralThreadsAtOnce) {
  const std::pair<const char*, const char*> zones[] = {
      {"America/New_York", "Sat 09:41"},
      {"Europe/Berlin", "Sat 14:41"},
      {"Asia/Kolkata", "Sat 19:11"},
      {"Pacific/Kiritimati", "Sun 03:41"},
  };
  // One counter per thread, allocated beforehand, so the threads write to separate elements and
  // need no lock.
  std::vector<int> mismatches(std::size(zones), 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(zones); ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] {
      DateFormatter f;
      f.dateFormat = "EEE HH:mm";
      f.locale = Locale("en_US");
      f.timeZone = *TimeZone::named(zones[i].first);
      for (int n = 0; n < 200; ++n) {
        if (f.string(now) != zones[i].second) ++mismatches[i];
      }
    });
  }
  // The counters may be read only after all threads have ended.
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < std::size(zones); ++i) EXPECT_EQ(mismatches[i], 0) << zones[i].first;
}

TEST(DurationFormatter, WritesTimerAndSummaryTexts) {
  ScopedLocale locale("en_US");
  // Seconds are cut, so 59.9 gives 0:59. Minutes are shown even when zero, and padding affects the
  // first field: 303 seconds are 5:03 or 05:03. A negative time keeps its sign in front.
  const std::tuple<double, bool, const char*> positional[] = {
      {3903, false, "1:05:03"},   {303, false, "5:03"},  {303, true, "05:03"},
      {3903, true, "01:05:03"},   {0, false, "0:00"},    {59.9, false, "0:59"},
      {36000, false, "10:00:00"}, {-65, false, "-1:05"},
  };
  for (auto [seconds, pad, expected] : positional) {
    EXPECT_EQ(DurationFormatter::positional(seconds, pad), expected) << seconds;
  }
  // Units that are zero are left out, as the minutes of 3605 seconds are (1h 5s), but the smallest
  // unit stays when nothing else is left: 0m, or 0s with seconds. Hours do not turn into days, so
  // 90000 seconds are 25h.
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
