#include "platform/foundation/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "tests/support/utc_date.h"

namespace platform::foundation {
namespace {

using murvi::test::utcSeconds;

struct Expected {
  long offset;
  bool daylight;
};

// The C library applies the zone file's closing rule past its last listed transition, so it
// is the reference for the years after it.
Expected cLibraryAnswer(const char* zone, std::int64_t at) {
  ScopedEnvironmentTimeZone tz(zone);
  tzset();
  std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  localtime_r(&t, &local);
  Expected out{local.tm_gmtoff, local.tm_isdst > 0};
  return out;
}

// Checks the zone's offset and daylight saving at a UTC hour against the C library's; answers
// whether that hour is in daylight saving.
bool expectTheCLibrarysAnswer(const TimeZone& zone, const char* id, int year, int month, int day,
                              int hour) {
  auto at = utcSeconds(year, month, day, hour);
  auto expected = cLibraryAnswer(id, at);
  auto date = Date::fromTimeIntervalSince1970(static_cast<double>(at));
  SCOPED_TRACE(std::string(id) + " " + std::to_string(year) + "-" + std::to_string(month) + "-" +
               std::to_string(day) + " " + std::to_string(hour) + ":00Z");
  EXPECT_EQ(zone.secondsFromGMT(date), expected.offset);
  EXPECT_EQ(zone.isDaylightSavingTime(date), expected.daylight);
  return expected.daylight;
}

TEST(TimeZone, FollowsTheZonesClosingRuleAfterItsLastListedYear) {
  // Greenland's rule changes at a negative hour, Jerusalem's at 26:00, Ireland's saving is
  // negative.
  const char* zones[] = {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe",
                         "America/Santiago", "America/Nuuk",  "America/Scoresbysund",
                         "Asia/Jerusalem",   "Europe/Dublin"};
  int daylightSeen = 0;
  for (const char* id : zones) {
    auto zone = TimeZone::named(id);
    ASSERT_TRUE(zone) << id;
    // Every month of a spread of years, and the hours around the changes in each.
    for (int year : {2036, 2038, 2040, 2045, 2049, 2052, 2060}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 7, 14}) {
          for (int hour : {0, 3, 7, 17}) {
            daylightSeen += expectTheCLibrarysAnswer(*zone, id, year, month, day, hour);
          }
        }
      }
    }
  }
  // The reference itself must see summers, or the comparison proves nothing.
  EXPECT_GT(daylightSeen, 0);
}

TEST(TimeZone, CheckedOffsetsAfterTheListedYears) {
  struct Case {
    const char* zone;
    std::int64_t at;
    int offset;
    bool daylight;
  };
  const Case cases[] = {
      {"America/New_York", utcSeconds(2045, 7, 1, 12), -4 * 3600, true},
      {"America/New_York", utcSeconds(2045, 12, 1, 12), -5 * 3600, false},
      {"Europe/Berlin", utcSeconds(2050, 7, 1, 12), 2 * 3600, true},
      {"Australia/Lord_Howe", utcSeconds(2050, 1, 1, 12), 11 * 3600, true},
      {"Australia/Lord_Howe", utcSeconds(2050, 7, 1, 12), 10 * 3600 + 1800, false},
      {"America/Santiago", utcSeconds(2055, 1, 15, 12), -3 * 3600, true},
      {"America/Santiago", utcSeconds(2055, 7, 15, 12), -4 * 3600, false},
      // From `zdump -v America/Nuuk` (the same for America/Scoresbysund): the rule changes at
      // -1:00, the evening before the last Sunday of March.
      {"America/Nuuk", 2'200'000'000, -1 * 3600, true},
      {"America/Scoresbysund", 2'200'000'000, -1 * 3600, true},
      {"America/Nuuk", utcSeconds(2050, 3, 27, 0, 59, 59), -2 * 3600, false},
      {"America/Nuuk", utcSeconds(2050, 3, 27, 1), -1 * 3600, true},
      {"America/Nuuk", utcSeconds(2050, 10, 30, 0, 59, 59), -1 * 3600, true},
      {"America/Nuuk", utcSeconds(2050, 10, 30, 1), -2 * 3600, false},
      {"Asia/Jerusalem", utcSeconds(2050, 3, 24, 23, 59, 59), 2 * 3600, false},
      {"Asia/Jerusalem", utcSeconds(2050, 3, 25), 3 * 3600, true},
      {"Europe/Dublin", utcSeconds(2050, 1, 15), 0, true},
      {"Europe/Dublin", utcSeconds(2050, 7, 15), 3600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    auto zone = TimeZone::named(c.zone);
    ASSERT_TRUE(zone);
    auto date = Date::fromTimeIntervalSince1970(static_cast<double>(c.at));
    EXPECT_EQ(zone->secondsFromGMT(date), c.offset);
    EXPECT_EQ(zone->isDaylightSavingTime(date), c.daylight);
  }
}

TEST(TimeZone, PlacesWallTimesAroundChangesAfterTheListedYears) {
  auto ny = *TimeZone::named("America/New_York");
  // 2045-03-12 is the second Sunday of March: 02:00 to 03:00 does not exist.
  auto skipped = ny.wallTime(utcSeconds(2045, 3, 12, 2, 30));
  EXPECT_EQ(skipped.kind, TimeZone::WallTime::Kind::skipped);
  EXPECT_EQ(skipped.offsetBefore, -5 * 3600);
  EXPECT_EQ(skipped.offsetAfter, -4 * 3600);
  EXPECT_EQ(skipped.transition, utcSeconds(2045, 3, 12, 7));
  // 2045-11-05 is the first Sunday of November: 01:00 to 02:00 comes twice.
  auto repeated = ny.wallTime(utcSeconds(2045, 11, 5, 1, 30));
  EXPECT_EQ(repeated.kind, TimeZone::WallTime::Kind::repeated);
  EXPECT_EQ(repeated.offsetBefore, -4 * 3600);
  EXPECT_EQ(repeated.offsetAfter, -5 * 3600);
  EXPECT_EQ(repeated.transition, utcSeconds(2045, 11, 5, 6));
  auto summer = ny.wallTime(utcSeconds(2045, 7, 1, 12));
  EXPECT_EQ(summer.kind, TimeZone::WallTime::Kind::unique);
  EXPECT_EQ(summer.offsetBefore, -4 * 3600);
}

TEST(TimeZone, AgreesWithTheCLibraryThroughTheListedYears) {
  // Whole-hour, half-hour and quarter-hour zones, southern summers, a half-hour daylight
  // saving, a zone that skipped a whole day and one that saves in winter.
  const char* zones[] = {"America/New_York",  "Europe/London",
                         "Asia/Kolkata",      "Australia/Lord_Howe",
                         "America/Santiago",  "Pacific/Apia",
                         "Asia/Kathmandu",    "Europe/Dublin",
                         "Africa/Casablanca", "UTC"};
  for (const char* id : zones) {
    auto zone = TimeZone::named(id);
    ASSERT_TRUE(zone) << id;
    for (int year = 1971; year <= 2037; year += 3) {
      for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 15}) {
          for (int hour : {1, 13}) {
            expectTheCLibrarysAnswer(*zone, id, year, month, day, hour);
          }
        }
      }
    }
  }
}

TEST(TimeZone, PlacesWallTimesAroundListedChanges) {
  using Kind = TimeZone::WallTime::Kind;
  struct Case {
    const char* zone;
    std::int64_t wall;
    Kind kind;
    int before;
    int after;
    std::int64_t transition;
  };
  const Case cases[] = {
      {"America/New_York", utcSeconds(2021, 3, 14, 2, 30), Kind::skipped, -5 * 3600, -4 * 3600,
       utcSeconds(2021, 3, 14, 7)},
      {"America/New_York", utcSeconds(2021, 11, 7, 1, 30), Kind::repeated, -4 * 3600, -5 * 3600,
       utcSeconds(2021, 11, 7, 6)},
      {"America/New_York", utcSeconds(2021, 11, 7, 2, 30), Kind::unique, -5 * 3600, -5 * 3600, 0},
      {"America/New_York", utcSeconds(2021, 3, 14, 1, 59), Kind::unique, -5 * 3600, -5 * 3600, 0},
      // Half an hour forward at 02:00 local.
      {"Australia/Lord_Howe", utcSeconds(2021, 10, 3, 2, 15), Kind::skipped, 10 * 3600 + 1800,
       11 * 3600, utcSeconds(2021, 10, 2, 15, 30)},
      // Samoa moved across the date line: all of 30 December 2011 never happened there.
      {"Pacific/Apia", utcSeconds(2011, 12, 30, 12), Kind::skipped, -10 * 3600, 14 * 3600,
       utcSeconds(2011, 12, 30, 10)},
      {"Pacific/Apia", utcSeconds(2011, 12, 31, 0, 30), Kind::unique, 14 * 3600, 14 * 3600, 0},
      {"UTC", utcSeconds(2021, 3, 14, 2, 30), Kind::unique, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.wall));
    auto got = TimeZone::named(c.zone)->wallTime(c.wall);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.offsetBefore, c.before);
    EXPECT_EQ(got.offsetAfter, c.after);
    if (c.kind != Kind::unique) {
      EXPECT_EQ(got.transition, c.transition);
    }
  }
}

TEST(TimeZone, KnowsOnlyZoneFilesByPlainName) {
  for (const char* name : {"", "/etc/localtime", "../../../etc/passwd", "America/../../etc/passwd",
                           "./UTC", "America//New_York", "America/", "America", "zone.tab",
                           "Mars/Olympus_Mons", "America/New York"}) {
    EXPECT_FALSE(TimeZone::named(name)) << name;
  }
  for (const char* name : {"Etc/GMT+5", "US/Eastern", "America/Argentina/Buenos_Aires", "GMT"}) {
    auto zone = TimeZone::named(name);
    ASSERT_TRUE(zone) << name;
    EXPECT_EQ(zone->identifier(), name);
  }
  // A link reads as the zone it points at.
  auto at = Date::fromTimeIntervalSince1970(static_cast<double>(utcSeconds(2021, 7, 1)));
  EXPECT_EQ(TimeZone::named("US/Eastern")->secondsFromGMT(at), -4 * 3600);
  EXPECT_EQ(TimeZone::named("Etc/GMT+5")->secondsFromGMT(at), -5 * 3600);
}

// A TZ may hold a rule instead of a zone's name: the C library reads it, and so the command
// line and every other program of the host; the device's programs read it the same way.
TEST(TimeZone, AnEnvironmentRuleIsReadAsTheCLibraryReadsIt) {
  struct Case {
    const char* tz;
    const char* identifier;
  };
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3"},
      {":CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "AEST-10AEDT,M10.1.0,M4.1.0/3"},
      {"<+0530>-5:30", "<+0530>-5:30"},
      {"JST-9", "JST-9"},
  };
  for (const auto& c : cases) {
    ScopedEnvironmentTimeZone tz(c.tz);
    const TimeZone zone = TimeZone::current();
    EXPECT_EQ(zone.identifier(), c.identifier) << c.tz;
    for (int year : {2001, 2025, 2040}) {
      for (int month = 1; month <= 12; ++month)
        expectTheCLibrarysAnswer(zone, c.tz, year, month, 15, 10);
    }
  }
  // The case the phone showed: a 09:30 in Berlin's summer, by the rule, is 07:30 GMT.
  ScopedEnvironmentTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(TimeZone::current().secondsFromGMT(Date::fromTimeIntervalSince1970(
                static_cast<double>(utcSeconds(2025, 6, 2, 7, 30)))),
            2 * 3600);
}

TEST(TimeZone, AnUnknownEnvironmentZoneMeansGMT) {
  ScopedEnvironmentTimeZone tz("../../etc/passwd");
  EXPECT_EQ(TimeZone::current(), TimeZone::gmt());
  ScopedEnvironmentTimeZone named(":Asia/Tokyo");
  EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
}

}  // namespace
}  // namespace platform::foundation
