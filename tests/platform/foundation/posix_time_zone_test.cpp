/*
 * Tests the reading of POSIX TZ strings and the offsets they give at a moment. Parsing yields a
 * zone with a standard offset and perhaps a daylight one, or nothing plus an error text. The zone
 * then answers, for a time in GMT seconds, with the stretch around it: begin, end, offset and
 * whether it is daylight time. The tables cover grammar first, then single moments on either side
 * of changes, then the bounds of whole stretches.
 */
#include "platform/foundation/posix_time_zone.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/utc_date.h"

namespace platform::foundation {
namespace {

using murvi::test::utcSeconds;

TEST(PosixTimeZone, ReadsTheWholeGrammarAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool readable;
    int standard;  // seconds east of GMT
    std::optional<int> daylight;
  };
  // POSIX counts offsets west of GMT as positive, so the sign flips: JST-9 gives +32400. A
  // daylight name without an offset means one hour ahead of standard: EST5EDT gives -18000 and
  // -14400. The refused texts mark the limits: 25 hours in an offset, 168 in a rule time of either
  // sign, month 13, week 6, weekday 7, J0 and day 366, as well as a lone start rule and anything
  // left over after the end rule.
  const Case cases[] = {
      {"JST-9", true, 9 * 3600, std::nullopt},
      {"<-03>3", true, -3 * 3600, std::nullopt},
      {"<+0545>-5:45", true, 5 * 3600 + 45 * 60, std::nullopt},
      {"EST5EDT,M3.2.0,M11.1.0", true, -5 * 3600, -4 * 3600},
      {"EST5EDT", true, -5 * 3600, -4 * 3600},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", true, -2 * 3600, -1 * 3600},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", true, 3600, 0},
      {"EET-2EEST,M3.4.4/50,M10.4.4/50", true, 2 * 3600, 3 * 3600},
      {"ABC-5:30DEF-6:45:15,M2.5.3/1:02:03,M11.1.0", true, 5 * 3600 + 1800,
       6 * 3600 + 45 * 60 + 15},
      {"XXX3YYY,J60/-167,300/167", true, -3 * 3600, -2 * 3600},
      {"EST5EDT,0/0,J365/25", true, -5 * 3600, -4 * 3600},
      {"", false, 0, std::nullopt},
      {"EST", false, 0, std::nullopt},
      {"ES5", false, 0, std::nullopt},
      {"<-0>3", false, 0, std::nullopt},
      {"<-03", false, 0, std::nullopt},
      {"EST25", false, 0, std::nullopt},
      {"EST5:60", false, 0, std::nullopt},
      {"EST5EDT,M3.2.0", false, 0, std::nullopt},
      {"EST5EDT,M13.2.0,M11.1.0", false, 0, std::nullopt},
      {"EST5EDT,M3.6.0,M11.1.0", false, 0, std::nullopt},
      {"EST5EDT,M3.2.7,M11.1.0", false, 0, std::nullopt},
      {"EST5EDT,J0,J365", false, 0, std::nullopt},
      {"EST5EDT,366,0", false, 0, std::nullopt},
      {"EST5EDT,M3.2.0/168,M11.1.0", false, 0, std::nullopt},
      {"EST5EDT,M3.2.0/-168,M11.1.0", false, 0, std::nullopt},
      {"EST5EDT,M3.2.0,M11.1.0 ", false, 0, std::nullopt},
      {"EST5EDT,M3.2.0,M11.1.0,M12.1.0", false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto zone = PosixTimeZone::parse(c.text, &error);
    // ASSERT leaves the test at the first mismatch, so the zone is dereferenced below only when it
    // holds a value.
    ASSERT_EQ(zone.has_value(), c.readable);
    if (!zone) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(zone->standardOffset(), c.standard);
    EXPECT_EQ(zone->daylightOffset(), c.daylight);
  }
}

// Offsets as the C library gives them for the same TZ values (taken once with `TZ=... date`);
// the all-year case as Python's zoneinfo reads it, since the C library's reading of that rule
// wavers at the new year.
TEST(PosixTimeZone, PlacesEveryChangeOfTheRule) {
  struct Case {
    const char* what;
    const char* text;
    std::int64_t at;
    int offset;
    // Kept apart from the offset because daylight need not be the larger one: in the Ireland cases
    // winter is daylight at 0 and summer is standard at 3600.
    bool daylight;
  };
  // Each change is given in the local time in force before it. Greenland's spring rule means the
  // last Sunday of March at -1:00, which is 23:00 on 26 March 2050; at two hours behind GMT that
  // is 01:00 GMT on the 27th. Its autumn rule is midnight on 30 October at one hour behind, again
  // 01:00 GMT.
  const Case cases[] = {
      {"Greenland: spring change at -1:00, the evening before", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
       utcSeconds(2050, 3, 27, 0, 59, 59), -7200, false},
      {"Greenland: summer from 01:00 GMT", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
       utcSeconds(2050, 3, 27, 1), -3600, true},
      {"Greenland: last summer second", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
       utcSeconds(2050, 10, 30, 0, 59, 59), -3600, true},
      {"Greenland: autumn change at 0:00", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
       utcSeconds(2050, 10, 30, 1), -7200, false},
      {"a week before March 1 (not counting February 29)", "XXX3YYY,J60/-167,300/167",
       utcSeconds(2031, 2, 22, 3, 59, 59), -3 * 3600, false},
      {"summer from 167 hours before March 1", "XXX3YYY,J60/-167,300/167",
       utcSeconds(2031, 2, 22, 4), -2 * 3600, true},
      {"zero-based day 300 plus 167 hours", "XXX3YYY,J60/-167,300/167",
       utcSeconds(2031, 11, 4, 0, 59, 59), -2 * 3600, true},
      {"standard again", "XXX3YYY,J60/-167,300/167", utcSeconds(2031, 11, 4, 1), -3 * 3600, false},
      {"leap year: March 1 is day 61", "XXX3YYY,J60/-167,300/167",
       utcSeconds(2032, 2, 23, 3, 59, 59), -3 * 3600, false},
      {"leap year: summer", "XXX3YYY,J60/-167,300/167", utcSeconds(2032, 2, 23, 4), -2 * 3600,
       true},
      {"leap year: day 300 counts February 29", "XXX3YYY,J60/-167,300/167",
       utcSeconds(2032, 11, 3, 1), -3 * 3600, false},
      {"last Wednesday of February, 01:02:03", "ABC-5:30DEF-6:45:15,M2.5.3/1:02:03,M11.1.0",
       utcSeconds(2031, 2, 25, 19, 32, 2), 5 * 3600 + 1800, false},
      {"daylight with seconds", "ABC-5:30DEF-6:45:15,M2.5.3/1:02:03,M11.1.0",
       utcSeconds(2031, 2, 25, 19, 32, 3), 6 * 3600 + 45 * 60 + 15, true},
      {"ends 02:00 daylight time", "ABC-5:30DEF-6:45:15,M2.5.3/1:02:03,M11.1.0",
       utcSeconds(2031, 11, 1, 19, 14, 45), 5 * 3600 + 1800, false},
      {"no dates: the second Sunday of March", "EST5EDT", utcSeconds(2031, 3, 9, 6, 59, 59),
       -5 * 3600, false},
      {"no dates: 02:00", "EST5EDT", utcSeconds(2031, 3, 9, 7), -4 * 3600, true},
      {"Ireland: winter is the saving", "IST-1GMT0,M10.5.0,M3.5.0/1", utcSeconds(2050, 1, 15, 12),
       0, true},
      {"Ireland: summer is standard", "IST-1GMT0,M10.5.0,M3.5.0/1", utcSeconds(2050, 7, 15, 12),
       3600, false},
      {"southern summer across the new year", "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
       utcSeconds(2050, 1, 1), -3 * 3600, true},
      {"daylight saving all year", "EST5EDT,0/0,J365/25", utcSeconds(2030, 1, 1, 2), -4 * 3600,
       true},
      {"daylight saving all year, midsummer", "EST5EDT,0/0,J365/25", utcSeconds(2030, 7, 1),
       -4 * 3600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto zone = PosixTimeZone::parse(c.text);
    ASSERT_TRUE(zone);
    auto period = zone->at(c.at);
    EXPECT_EQ(period.offset, c.offset);
    EXPECT_EQ(period.daylight, c.daylight);
    // A stretch includes its begin and excludes its end, so the moment of a change belongs to the
    // new stretch.
    EXPECT_LE(period.begin, c.at);
    EXPECT_GT(period.end, c.at);
  }
}

TEST(PosixTimeZone, AStretchRunsFromOneChangeToTheNext) {
  auto greenland = *PosixTimeZone::parse("<-02>2<-01>,M3.5.0/-1,M10.5.0/0");
  auto summer = greenland.at(utcSeconds(2050, 7, 1));
  EXPECT_EQ(summer.begin, utcSeconds(2050, 3, 27, 1));
  EXPECT_EQ(summer.end, utcSeconds(2050, 10, 30, 1));
  auto fixed = *PosixTimeZone::parse("<+0545>-5:45");
  // Without a daylight part there are no changes, so one stretch covers all of time.
  EXPECT_EQ(fixed.at(utcSeconds(2050, 7, 1)),
            (TimeZonePeriod{TimeZonePeriod::kBeginningOfTime, TimeZonePeriod::kEndOfTime,
                            5 * 3600 + 45 * 60, false}));
  // Daylight time starts on 1 January at 0:00 standard time and ends on 31 December at 25:00
  // daylight time, which is 0:00 standard time on the next 1 January. Each end meets the next
  // start, so the years must join into one unbounded stretch and not break at the new year.
  auto allYear = *PosixTimeZone::parse("EST5EDT,0/0,J365/25");
  EXPECT_EQ(allYear.at(utcSeconds(2030, 12, 31, 23)).begin, TimeZonePeriod::kBeginningOfTime);
  EXPECT_EQ(allYear.at(utcSeconds(2030, 12, 31, 23)).end, TimeZonePeriod::kEndOfTime);
}

}  // namespace
}  // namespace platform::foundation
