#include "platform/foundation/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform::foundation {
namespace {

std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return timegm(&t);
}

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

TEST(TimeZone, FollowsTheZonesClosingRuleAfterItsLastListedYear) {
  const char* zones[] = {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe",
                         "America/Santiago"};
  int daylightSeen = 0;
  for (const char* id : zones) {
    auto zone = TimeZone::named(id);
    ASSERT_TRUE(zone) << id;
    // Every month of a spread of years, and the hours around the changes in each.
    for (int year : {2036, 2038, 2040, 2045, 2049, 2052, 2060}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 7, 14}) {
          for (int hour : {0, 3, 7, 17}) {
            auto at = utc(year, month, day, hour);
            auto expected = cLibraryAnswer(id, at);
            auto date = Date::fromTimeIntervalSince1970(static_cast<double>(at));
            SCOPED_TRACE(std::string(id) + " " + std::to_string(year) + "-" +
                         std::to_string(month) + "-" + std::to_string(day) + " " +
                         std::to_string(hour) + ":00Z");
            EXPECT_EQ(zone->secondsFromGMT(date), expected.offset);
            EXPECT_EQ(zone->isDaylightSavingTime(date), expected.daylight);
            daylightSeen += expected.daylight;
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
      {"America/New_York", utc(2045, 7, 1, 12), -4 * 3600, true},
      {"America/New_York", utc(2045, 12, 1, 12), -5 * 3600, false},
      {"Europe/Berlin", utc(2050, 7, 1, 12), 2 * 3600, true},
      {"Australia/Lord_Howe", utc(2050, 1, 1, 12), 11 * 3600, true},
      {"Australia/Lord_Howe", utc(2050, 7, 1, 12), 10 * 3600 + 1800, false},
      {"America/Santiago", utc(2055, 1, 15, 12), -3 * 3600, true},
      {"America/Santiago", utc(2055, 7, 15, 12), -4 * 3600, false},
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
  auto skipped = ny.wallTime(utc(2045, 3, 12, 2, 30));
  EXPECT_EQ(skipped.kind, TimeZone::WallTime::Kind::skipped);
  EXPECT_EQ(skipped.offsetBefore, -5 * 3600);
  EXPECT_EQ(skipped.offsetAfter, -4 * 3600);
  EXPECT_EQ(skipped.transition, utc(2045, 3, 12, 7));
  // 2045-11-05 is the first Sunday of November: 01:00 to 02:00 comes twice.
  auto repeated = ny.wallTime(utc(2045, 11, 5, 1, 30));
  EXPECT_EQ(repeated.kind, TimeZone::WallTime::Kind::repeated);
  EXPECT_EQ(repeated.offsetBefore, -4 * 3600);
  EXPECT_EQ(repeated.offsetAfter, -5 * 3600);
  EXPECT_EQ(repeated.transition, utc(2045, 11, 5, 6));
  auto summer = ny.wallTime(utc(2045, 7, 1, 12));
  EXPECT_EQ(summer.kind, TimeZone::WallTime::Kind::unique);
  EXPECT_EQ(summer.offsetBefore, -4 * 3600);
}

}  // namespace
}  // namespace platform::foundation
