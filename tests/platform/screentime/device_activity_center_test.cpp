/*
 * Checks how a schedule of clock times becomes a concrete interval, and how a center registers
 * such schedules under names. The expected dates are wall-clock times in Berlin, so a test sets
 * the time zone before it builds any date. The center's tests also use a scoped device directory
 * and a frozen clock. Refusals arrive as MonitoringError, and its code and, for some, its exact
 * text are checked.
 */
#include "platform/screentime/device_activity_center.h"

#include <gtest/gtest.h>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/local_date.h"

namespace platform::screentime {
namespace {

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::ScopedDeviceDirectory;
using foundation::ScopedFrozenClock;
using foundation::ScopedTimeZone;
using Code = DeviceActivityCenter::MonitoringError::Code;

// The result depends on the zone in force, so declare the ScopedTimeZone before calling this.
Date local(int year, int month, int day, int hour, int minute, int second = 0) {
  return murvi::test::localDate(year, month, day, hour, minute, second);
}

// Leaves year, month and day unset, which makes it a time on any day. The second is set even when
// it is 0, and description prints it for that reason.
DateComponents time(int hour, int minute, int second = 0) {
  DateComponents c;
  c.hour = hour, c.minute = minute, c.second = second;
  return c;
}

// The true makes the schedule repeat; the one-shot cases build theirs by hand with false.
DeviceActivitySchedule daily(DateComponents start, DateComponents end) {
  return {start, end, true, {}};
}

TEST(DeviceActivitySchedule, FindsTheOccurrenceThatContainsOrFollowsATime) {
  ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    DeviceActivitySchedule schedule;
    Date at;
    Date start;
    Date end;
  };
  // With year, month and day set, the interval is fixed by the components and not worked out from
  // the time asked about.
  DateComponents fullStart, fullEnd;
  fullStart.year = 2024, fullStart.month = 3, fullStart.day = 5, fullStart.hour = 0,
  fullStart.minute = 0, fullStart.second = 0;
  fullEnd.year = 2024, fullEnd.month = 3, fullEnd.day = 6, fullEnd.hour = 0, fullEnd.minute = 30,
  fullEnd.second = 0;
  // Three rules are pinned here. The end is exclusive: at 17:00 the answer is already tomorrow's
  // 9:00 to 17:00. An end at or before the start falls on the next day, so 8:00 to 8:00 lasts 24
  // hours. And the search must look back a day: at 1:00 on the 6th, the window is the one begun at
  // 22:00 on the 5th.
  const std::vector<Case> cases = {
      {"inside a day window", daily(time(9, 0), time(17, 0)), local(2024, 3, 5, 12, 0),
       local(2024, 3, 5, 9, 0), local(2024, 3, 5, 17, 0)},
      {"before it", daily(time(9, 0), time(17, 0)), local(2024, 3, 5, 8, 0),
       local(2024, 3, 5, 9, 0), local(2024, 3, 5, 17, 0)},
      {"at its end: the next day's", daily(time(9, 0), time(17, 0)), local(2024, 3, 5, 17, 0),
       local(2024, 3, 6, 9, 0), local(2024, 3, 6, 17, 0)},
      {"past midnight, after the start", daily(time(22, 0), time(6, 0)), local(2024, 3, 5, 23, 0),
       local(2024, 3, 5, 22, 0), local(2024, 3, 6, 6, 0)},
      {"past midnight, begun yesterday", daily(time(22, 0), time(6, 0)), local(2024, 3, 6, 1, 0),
       local(2024, 3, 5, 22, 0), local(2024, 3, 6, 6, 0)},
      {"end equal to start lasts a day", daily(time(8, 0), time(8, 0)), local(2024, 3, 5, 9, 0),
       local(2024, 3, 5, 8, 0), local(2024, 3, 6, 8, 0)},
      {"one-shot from midnight",
       {time(0, 0, 0), time(10, 30, 0), false, {}},
       local(2024, 3, 5, 10, 0),
       local(2024, 3, 5, 0, 0),
       local(2024, 3, 5, 10, 30)},
      {"full dates across midnight",
       {fullStart, fullEnd, false, {}},
       local(2024, 3, 5, 23, 50),
       local(2024, 3, 5, 0, 0),
       local(2024, 3, 6, 0, 30)},
  };
  for (const auto& c : cases) {
    auto occurrence = c.schedule.occurrence(c.at, Calendar::current());
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(occurrence) << c.name;
    EXPECT_EQ(occurrence->start, c.start) << c.name;
    EXPECT_EQ(occurrence->end(), c.end) << c.name;
  }
}

TEST(DeviceActivitySchedule, DescribesComponentsInThePlatformsTextForm) {
  // The space at the end belongs to the text. Fields that are not set are left out, as the second
  // check shows for the seconds.
  EXPECT_EQ(description(time(9, 0)), "hour: 9 minute: 0 second: 0 isLeapMonth: false ");
  DateComponents c;
  c.hour = 17, c.minute = 30;
  EXPECT_EQ(description(c), "hour: 17 minute: 30 isLeapMonth: false ");
}

TEST(DeviceActivityCenter, RegistersReplacesAndStopsByName) {
  ScopedDeviceDirectory device;
  ScopedTimeZone zone("Europe/Berlin");
  ScopedFrozenClock clock(local(2024, 3, 5, 8, 0));
  DeviceActivityCenter center;
  DeviceActivityName a("A"), b("B"), c("C");
  center.startMonitoring(a, daily(time(9, 0), time(17, 0)));
  center.startMonitoring(b, daily(time(22, 0), time(6, 0)));
  center.startMonitoring(c, daily(time(10, 0), time(11, 0)));
  // Starting "A" again replaces its schedule and moves it to the end, so the order goes from A, B,
  // C to B, C, A.
  center.startMonitoring(a, daily(time(10, 0), time(12, 0)));

  EXPECT_EQ(center.activities(), (std::vector{b, c, a}));
  EXPECT_EQ(center.schedule(a), daily(time(10, 0), time(12, 0)));

  // A name that is not monitored is ignored, and the others in the list are still stopped.
  center.stopMonitoring({b, DeviceActivityName("not monitored")});
  EXPECT_EQ(center.activities(), (std::vector{c, a}));
  // An empty list stops everything, as on the platform.
  center.stopMonitoring({});
  EXPECT_TRUE(center.activities().empty());
  // Asks through a newly made center, not the one that did the stopping.
  EXPECT_EQ(DeviceActivityCenter().schedule(a), std::nullopt);
}

TEST(DeviceActivityCenter, RefusesShortIntervalsAndTooManyActivities) {
  ScopedDeviceDirectory device;
  ScopedTimeZone zone("Europe/Berlin");
  ScopedFrozenClock clock(local(2024, 3, 5, 8, 0));
  DeviceActivityCenter center;
  struct Case {
    const char* name;
    DeviceActivitySchedule schedule;
    std::optional<Code> refusal;
  };
  // The limit includes its end: 899 seconds are refused and 900 pass. From 23:55 to 0:05 is ten
  // minutes only when the end is put on the next day. The 25:00 case spans an hour, so its length
  // is not what refuses it.
  const std::vector<Case> cases = {
      {"14:59 long", daily(time(9, 0), time(9, 14, 59)), Code::intervalTooShort},
      {"exactly 15 minutes", daily(time(9, 0), time(9, 15)), std::nullopt},
      {"ten minutes across midnight", daily(time(23, 55), time(0, 5)), Code::intervalTooShort},
      {"a night", daily(time(22, 0), time(6, 0)), std::nullopt},
      {"an hour that does not exist", daily(time(25, 0), time(26, 0)), Code::invalidDateComponents},
  };
  for (const auto& c : cases) {
    try {
      center.startMonitoring(DeviceActivityName(c.name), c.schedule);
      // Reached only when nothing was thrown, so the case must not have expected a refusal.
      EXPECT_FALSE(c.refusal) << c.name;
    } catch (const DeviceActivityCenter::MonitoringError& e) {
      // An unexpected refusal stops the test here, before the missing code would be dereferenced.
      ASSERT_TRUE(c.refusal) << c.name << ": " << e.what();
      EXPECT_EQ(e.code(), *c.refusal) << c.name;
      if (e.code() == Code::intervalTooShort) {
        EXPECT_STREQ(e.what(),
                     "The activity's schedule is too short. The minimum interval is 15 minutes.");
      }
    }
  }
  // Clears the two accepted cases, which would otherwise leave room for only eighteen of the
  // twenty below.
  center.stopMonitoring();
  for (int i = 0; i < 20; ++i)
    center.startMonitoring(DeviceActivityName(std::to_string(i)), daily(time(9, 0), time(17, 0)));
  // Replacing one of the twenty is not a twenty-first.
  EXPECT_NO_THROW(center.startMonitoring(DeviceActivityName("7"), daily(time(10, 0), time(17, 0))));
  try {
    center.startMonitoring(DeviceActivityName("21st"), daily(time(9, 0), time(17, 0)));
    // FAIL leaves the test at once; the catch is there to check both the code and the text, which
    // EXPECT_THROW would not do.
    FAIL() << "a 21st activity was accepted";
  } catch (const DeviceActivityCenter::MonitoringError& e) {
    EXPECT_EQ(e.code(), Code::excessiveActivities);
    EXPECT_STREQ(e.what(), "The app is already monitoring the maximum number of activities (20).");
  }
  // Neither the replacement nor the refused start has changed the number registered.
  EXPECT_EQ(center.activities().size(), 20u);
}

}  // namespace
}  // namespace platform::screentime
