/*
 * Checks calendar arithmetic and time zone lookup against instants written in UTC, so that an
 * expected value does not depend on the code under test. Calendars with a fixed zone and locale
 * come from in(); the tests of today and tomorrow instead use a fixture that sets the current zone
 * and freezes the clock. Many dates sit on daylight saving changes, where wall time and elapsed
 * time part. The test of the TZ variable changes the process environment and puts it back at its
 * end.
 */
#include "platform/foundation/calendar.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "tests/support/utc_date.h"

namespace platform::foundation {
namespace {

using murvi::test::utc;

using C = CalendarComponent;
using Policy = Calendar::MatchingPolicy;
using Repeated = Calendar::RepeatedTimePolicy;

// The zone is dereferenced unchecked, and an unknown name yields nullopt, so pass names that the
// zone database has.
Calendar in(const char* zone, const char* locale = "en_US") {
  return Calendar(*TimeZone::named(zone), Locale(locale));
}

TEST(Calendar, SetsAWallTimeWithThePlatformsDaylightSavingPolicies) {
  struct Case {
    const char* what;
    const char* zone;
    Date day;
    int hour, minute;
    Policy policy;
    Repeated repeated;
    // Empty when the policy allows no answer or the time does not exist on a clock, such as hour
    // 24.
    std::optional<Date> expected;
  };
  // Midday instants, which fall on the same date in UTC and in the zone.
  const Date nySpring = utc(2024, 3, 10, 17), nyFall = utc(2024, 11, 3, 17);
  const Date berlinSpring = utc(2024, 3, 31, 12), berlinFall = utc(2024, 10, 27, 12);
  // New York skips from 02:00 EST to 03:00 EDT at 07:00 UTC. For 02:30 the answers are therefore
  // 03:00 EDT (07:00 UTC), 03:30 EDT (07:30 UTC) or 01:30 EST (06:30 UTC), depending on the
  // policy. In autumn 01:30 comes twice, first in EDT at 05:30 UTC, then in EST at 06:30 UTC.
  const Case cases[] = {
      {"ordinary time", "America/New_York", nySpring, 9, 15, Policy::nextTime, Repeated::first,
       utc(2024, 3, 10, 13, 15)},
      {"skipped time, next time: the end of the gap", "America/New_York", nySpring, 2, 30,
       Policy::nextTime, Repeated::first, utc(2024, 3, 10, 7, 0)},
      {"skipped time, preserving smaller components", "America/New_York", nySpring, 2, 30,
       Policy::nextTimePreservingSmallerComponents, Repeated::first, utc(2024, 3, 10, 7, 30)},
      {"skipped time, previous preserving", "America/New_York", nySpring, 2, 30,
       Policy::previousTimePreservingSmallerComponents, Repeated::first, utc(2024, 3, 10, 6, 30)},
      {"skipped time, strict", "America/New_York", nySpring, 2, 30, Policy::strict, Repeated::first,
       std::nullopt},
      {"repeated time, first", "America/New_York", nyFall, 1, 30, Policy::nextTime, Repeated::first,
       utc(2024, 11, 3, 5, 30)},
      {"repeated time, last", "America/New_York", nyFall, 1, 30, Policy::nextTime, Repeated::last,
       utc(2024, 11, 3, 6, 30)},
      {"Berlin skipped time", "Europe/Berlin", berlinSpring, 2, 30, Policy::nextTime,
       Repeated::first, utc(2024, 3, 31, 1, 0)},
      {"Berlin repeated time, first", "Europe/Berlin", berlinFall, 2, 30, Policy::nextTime,
       Repeated::first, utc(2024, 10, 27, 0, 30)},
      {"Berlin repeated time, last", "Europe/Berlin", berlinFall, 2, 30, Policy::nextTime,
       Repeated::last, utc(2024, 10, 27, 1, 30)},
      {"hour out of range", "Europe/Berlin", berlinFall, 24, 0, Policy::nextTime, Repeated::first,
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(in(c.zone).date(c.hour, c.minute, 0, c.day, c.policy, c.repeated), c.expected)
        << c.what;
  }
  // The day is the day in the calendar's zone: 03:00 UTC is still the evening before in New York.
  EXPECT_EQ(in("America/New_York").date(9, 0, 0, utc(2024, 3, 11, 3)), utc(2024, 3, 10, 13));
}

TEST(Calendar, DaysLastTwentyThreeOrTwentyFiveHoursAcrossDaylightSaving) {
  Calendar ny = in("America/New_York");
  // The given instant is in EDT but its midnight was still in EST, so the start is 05:00 UTC and
  // not 04:00.
  EXPECT_EQ(ny.startOfDay(utc(2024, 3, 10, 20)), utc(2024, 3, 10, 5));
  EXPECT_EQ(ny.dateInterval(C::day, utc(2024, 3, 10, 20))->duration, 23 * 3600);
  EXPECT_EQ(ny.dateInterval(C::day, utc(2024, 11, 3, 20))->duration, 25 * 3600);
  EXPECT_EQ(ny.dateInterval(C::day, utc(2024, 11, 4, 20))->duration, 24 * 3600);
  // Where midnight itself is skipped the day starts at 01:00 (Santiago, 2024-09-08).
  Calendar santiago = in("America/Santiago");
  // At 04:00 UTC the clock goes from 24:00 at -4 straight to 01:00 at -3, so the first hour of
  // that day is 1.
  EXPECT_EQ(santiago.component(C::hour, santiago.startOfDay(utc(2024, 9, 8, 18))), 1);
  // Days in a row, the middle one without its midnight: 00:00 at -4, 01:00 at -3, 00:00 at -3.
  EXPECT_EQ(santiago.startsOfDays(utc(2024, 9, 7, 18), 3),
            (std::vector<Date>{utc(2024, 9, 7, 4), utc(2024, 9, 8, 4), utc(2024, 9, 9, 3)}));
}

TEST(Calendar, AddsDaysAndWeeksKeepingTheWallTimeButHoursAsElapsedTime) {
  Calendar ny = in("America/New_York");
  const Date saturday9am = utc(2024, 3, 9, 14);                      // 09:00 EST
  EXPECT_EQ(ny.date(C::day, 1, saturday9am), utc(2024, 3, 10, 13));  // 09:00 EDT
  // 09:00 EST on the 5th becomes 09:00 EDT on the 12th, an hour earlier in UTC.
  EXPECT_EQ(ny.date(C::weekOfYear, 1, utc(2024, 3, 5, 14)), utc(2024, 3, 12, 13));
  EXPECT_EQ(ny.date(C::day, -1, utc(2024, 3, 10, 13)), saturday9am);
  // One elapsed hour crosses the gap, so the wall clock moves by two.
  EXPECT_EQ(ny.date(C::hour, 1, utc(2024, 3, 10, 6)),
            utc(2024, 3, 10, 7));  // 01:00 EST -> 03:00 EDT
  // A day added into the skipped hour moves forward by the gap.
  EXPECT_EQ(ny.date(C::day, 1, utc(2024, 3, 9, 7, 30)), utc(2024, 3, 10, 7, 30));
  // February has no 31st, so the day is cut to the last one of the month, the 29th in 2024.
  EXPECT_EQ(ny.date(C::month, 1, utc(2024, 1, 31, 17)), utc(2024, 2, 29, 17));
  // One calendar day leads to Sunday 09:00 EDT, 13:00 UTC, and two hours more to 15:00 UTC. Taken
  // as 26 elapsed hours it would be 16:00 UTC.
  DateComponents step;
  step.day = 1;
  step.hour = 2;
  EXPECT_EQ(ny.date(step, saturday9am), utc(2024, 3, 10, 15));
  // Fractions of a second survive calendar arithmetic.
  EXPECT_EQ(ny.date(C::day, 1, saturday9am.addingTimeInterval(0.25)),
            utc(2024, 3, 10, 13).addingTimeInterval(0.25));
}

TEST(Calendar, NumbersWeekdaysFromSundayAsOne) {
  Calendar berlin = in("Europe/Berlin", "de_DE");  // the numbering does not follow the locale
  // Noon UTC is the same date in Berlin and New York, so both calendars can share the expected
  // number.
  const std::pair<Date, int> cases[] = {
      {utc(2024, 3, 10, 12), 1}, {utc(2024, 3, 11, 12), 2}, {utc(2024, 3, 12, 12), 3},
      {utc(2024, 3, 13, 12), 4}, {utc(2024, 3, 14, 12), 5}, {utc(2024, 3, 15, 12), 6},
      {utc(2024, 3, 16, 12), 7},
  };
  for (auto [date, weekday] : cases) {
    EXPECT_EQ(berlin.component(C::weekday, date), weekday);
    EXPECT_EQ(in("America/New_York").dateComponents(date).weekday, weekday);
  }
  // 23:30 UTC on Saturday is already Sunday in Berlin.
  EXPECT_EQ(berlin.component(C::weekday, utc(2024, 3, 16, 23, 30)), 1);
}

TEST(Calendar, ConvertsBetweenDatesAndComponents) {
  Calendar ny = in("America/New_York");
  // Half a second has an exact binary form, so the nanoseconds can be compared for equality.
  DateComponents c = ny.dateComponents(utc(2024, 7, 4, 16, 5, 9).addingTimeInterval(0.5));
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.month, 7);
  EXPECT_EQ(c.day, 4);
  EXPECT_EQ(c.hour, 12);
  EXPECT_EQ(c.minute, 5);
  EXPECT_EQ(c.second, 9);
  EXPECT_EQ(c.nanosecond, 500000000);
  EXPECT_EQ(c.weekday, 5);

  // Minute and second stay unset and count as zero: the result is 08:00:00 EST, 13:00 UTC.
  DateComponents wanted;
  wanted.year = 2024;
  wanted.month = 13;  // rolls over into January
  wanted.day = 2;
  wanted.hour = 8;
  EXPECT_EQ(ny.date(wanted), utc(2025, 1, 2, 13));

  // The two instants are 49 hours apart, which would be two days and one hour if days were taken
  // as 24 hours.
  DateComponents diff =
      ny.dateComponents({C::day, C::hour}, utc(2024, 3, 9, 14), utc(2024, 3, 11, 15));
  // Saturday 09:00 EST to Monday 11:00 EDT: two calendar days, then two hours.
  EXPECT_EQ(diff.day, 2);
  EXPECT_EQ(diff.hour, 2);
  // The second number is one past the last day: 30 for the 29 days of February 2024, 29 for the 28
  // days of 2023.
  EXPECT_EQ(ny.range(C::day, C::month, utc(2024, 2, 10)), std::make_pair(1, 30));
  EXPECT_EQ(ny.range(C::day, C::month, utc(2023, 2, 10)), std::make_pair(1, 29));
}

TEST(Calendar, StartsWeeksOnTheLocalesFirstWeekday) {
  const Date wednesday = utc(2024, 3, 13, 12);
  // Same zone, different locales: the first weekday comes from the locale alone.
  auto us = in("Europe/Berlin", "en_US").dateInterval(C::weekOfYear, wednesday);
  auto de = in("Europe/Berlin", "de_DE").dateInterval(C::weekOfYear, wednesday);
  EXPECT_EQ(us->start, utc(2024, 3, 9, 23));   // Sunday 00:00 CET
  EXPECT_EQ(de->start, utc(2024, 3, 10, 23));  // Monday 00:00 CET
  EXPECT_EQ(us->duration, 7 * 86400);
  // The week that holds the spring change is an hour short.
  EXPECT_EQ(in("Europe/Berlin", "de_DE").dateInterval(C::weekOfYear, utc(2024, 3, 28))->duration,
            7 * 86400 - 3600);
  // March runs from midnight CET to midnight CEST on 1 April, so its end is at 22:00 UTC where its
  // start was at 23:00. The end is the first instant after the month.
  auto month = in("Europe/Berlin").dateInterval(C::month, wednesday);
  EXPECT_EQ(month->start, utc(2024, 2, 29, 23));
  EXPECT_EQ(month->end(), utc(2024, 3, 31, 22));
}

// Members are built in this order and destroyed in reverse. The device directory comes first
// because the frozen clock keeps its state in it.
class CalendarNowTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
  ScopedTimeZone zone{"America/New_York"};
  // Saturday 2024-03-09 23:30 EST.
  ScopedFrozenClock clock{utc(2024, 3, 10, 4, 30)};
};

TEST_F(CalendarNowTest, TellsTodayAndTomorrowByTheDeviceClockInTheCurrentZone) {
  Calendar cal = Calendar::current();
  EXPECT_EQ(cal.timeZone().identifier(), "America/New_York");
  // Saturday runs from 05:00 UTC on the 9th to 05:00 UTC on the 10th. Sunday, the day of the
  // change, ends after 23 hours, at 04:00 UTC on the 11th.
  EXPECT_TRUE(cal.isDateInToday(utc(2024, 3, 9, 5, 0)));       // 00:00 EST Saturday
  EXPECT_FALSE(cal.isDateInToday(utc(2024, 3, 9, 4, 59)));     // Friday
  EXPECT_TRUE(cal.isDateInTomorrow(utc(2024, 3, 10, 5)));      // Sunday 00:00 EST
  EXPECT_TRUE(cal.isDateInTomorrow(utc(2024, 3, 11, 3, 59)));  // Sunday 23:59 EDT
  EXPECT_FALSE(cal.isDateInTomorrow(utc(2024, 3, 11, 4)));     // Monday
  EXPECT_TRUE(cal.isDateInYesterday(utc(2024, 3, 8, 12)));
  // The first and the last minute of the same Saturday, though the UTC dates differ.
  EXPECT_TRUE(cal.isDate(utc(2024, 3, 9, 5), utc(2024, 3, 10, 4, 59)));

  // The same instants in UTC fall on other days.
  Calendar gmt(TimeZone::gmt());
  // The frozen instant is 04:30 UTC on the 10th, so for this calendar Sunday is already today.
  EXPECT_TRUE(gmt.isDateInToday(utc(2024, 3, 10, 0, 5)));
  EXPECT_FALSE(gmt.isDateInToday(utc(2024, 3, 9, 5, 0)));

  Clock::advance(3600);  // 00:30 Sunday
  EXPECT_TRUE(Calendar::current().isDateInToday(utc(2024, 3, 10, 5)));
}

TEST(TimeZone, FollowsTheOverrideThenTheTZEnvironment) {
  const char* old = std::getenv("TZ");
  // Copied into a string, because setenv may invalidate the pointer that getenv returned.
  std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
  // A leading colon and the zoneinfo directory are dropped from the name; an unknown or empty
  // value falls back to GMT.
  const std::pair<const char*, const char*> cases[] = {
      {"Europe/Berlin", "Europe/Berlin"},
      {":America/New_York", "America/New_York"},
      {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
      {"Nowhere/Atlantis", "GMT"},
      {"", "GMT"},
  };
  for (auto [tz, expected] : cases) {
    setenv("TZ", tz, 1);
    EXPECT_EQ(TimeZone::current().identifier(), expected) << tz;
  }
  setenv("TZ", "Europe/Berlin", 1);
  {
    // The override wins over TZ and ends with this block, after which TZ counts again.
    ScopedTimeZone zone("Asia/Tokyo");
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    EXPECT_EQ(Calendar::current().timeZone().identifier(), "Asia/Tokyo");
  }
  EXPECT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
  // A variable that was not there is removed rather than set to "", since an empty TZ is a setting
  // of its own and means GMT.
  if (previous) {
    setenv("TZ", previous->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  EXPECT_THROW(ScopedTimeZone("Nowhere/Atlantis"), std::invalid_argument);
}

TEST(TimeZone, KnowsOffsetsAndDaylightSaving) {
  auto ny = *TimeZone::named("America/New_York");
  // Offsets are positive east of Greenwich and depend on the date: the same zone gives -5 hours in
  // January and -4 in July.
  EXPECT_EQ(ny.secondsFromGMT(utc(2024, 1, 15)), -5 * 3600);
  EXPECT_EQ(ny.secondsFromGMT(utc(2024, 7, 15)), -4 * 3600);
  EXPECT_TRUE(ny.isDaylightSavingTime(utc(2024, 7, 15)));
  EXPECT_FALSE(ny.isDaylightSavingTime(utc(2024, 1, 15)));
  EXPECT_EQ(TimeZone::named("Mars/Olympus"), std::nullopt);
  EXPECT_EQ(TimeZone::gmt().secondsFromGMT(utc(2024, 7, 15)), 0);
}

}  // namespace
}  // namespace platform::foundation
