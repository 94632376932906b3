// A daily schedule's window around daylight-saving changes, as the device runs it (the
// interval's occurrence) and as the profile reads it (its window's end): windows inside a skipped
// hour, overnight windows whose end is skipped, half-hour shifts, repeated hours and midnights
// that do not exist. Expected moments are UTC wall times taken from the system's zone database.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using murvi::test::utc;
namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::Date;

TEST(ScheduleWindowAcrossZones, TheDeviceAndTheProfileAgreeOnEveryWindow) {
  struct Case {
    const char* what;
    const char* zone;
    int startHour, startMinute, endHour, endMinute;
    Date at;
    Date start;  // of the occurrence the device runs at or after `at`
    Date end;
  };
  const Case cases[] = {
      {"Berlin 02:00-03:00: the spring-forward night has no such hour, the next night has",
       "Europe/Berlin", 2, 0, 3, 0, utc(2024, 3, 30, 22), utc(2024, 4, 1, 0), utc(2024, 4, 1, 1)},
      {"Berlin 02:00-03:00 asked inside the skipped hour's night", "Europe/Berlin", 2, 0, 3, 0,
       utc(2024, 3, 31, 0, 30), utc(2024, 4, 1, 0), utc(2024, 4, 1, 1)},
      {"New York 02:00-03:00 on the spring-forward day", "America/New_York", 2, 0, 3, 0,
       utc(2024, 3, 10, 5), utc(2024, 3, 11, 6), utc(2024, 3, 11, 7)},
      {"Lord Howe 02:00-02:30 inside the half-hour gap", "Australia/Lord_Howe", 2, 0, 2, 30,
       utc(2024, 10, 5, 13, 30), utc(2024, 10, 6, 15), utc(2024, 10, 6, 15, 30)},
      {"Berlin 23:00-02:30 overnight into the gap ends when the gap does", "Europe/Berlin", 23, 0,
       2, 30, utc(2024, 3, 30, 21), utc(2024, 3, 30, 22), utc(2024, 3, 31, 1)},
      {"Berlin 01:30-02:30 keeps the half hour that exists", "Europe/Berlin", 1, 30, 2, 30,
       utc(2024, 3, 30, 23), utc(2024, 3, 31, 0, 30), utc(2024, 3, 31, 1)},
      {"Berlin 02:30-03:30 starts when the gap ends", "Europe/Berlin", 2, 30, 3, 30,
       utc(2024, 3, 30, 23), utc(2024, 3, 31, 1), utc(2024, 3, 31, 1, 30)},
      {"Berlin 02:00-03:00 on the repeated hour's night runs two hours", "Europe/Berlin", 2, 0, 3,
       0, utc(2024, 10, 26, 22), utc(2024, 10, 27, 0), utc(2024, 10, 27, 2)},
      {"Santiago 22:00-00:30 overnight into a skipped midnight", "America/Santiago", 22, 0, 0, 30,
       utc(2024, 9, 8, 1), utc(2024, 9, 8, 2), utc(2024, 9, 8, 4)},
      {"Havana 23:00-01:00 overnight across a skipped midnight", "America/Havana", 23, 0, 1, 0,
       utc(2010, 3, 14, 3), utc(2010, 3, 14, 4), utc(2010, 3, 14, 5)},
      {"Kathmandu 09:00-17:00 on an ordinary day", "Asia/Kathmandu", 9, 0, 17, 0, utc(2024, 3, 10),
       utc(2024, 3, 10, 3, 15), utc(2024, 3, 10, 11, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.zone + ")");
    const Calendar calendar(*foundation::TimeZone::named(c.zone), foundation::Locale("en_US"));
    const BlockedProfileSchedule profile{{Weekday::sunday}, c.startHour, c.startMinute,
                                         c.endHour,         c.endMinute, Date(0)};
    const auto occurrence = profile.deviceActivitySchedule().occurrence(c.at, calendar);
    ASSERT_TRUE(occurrence.has_value());
    EXPECT_EQ(occurrence->start, c.start);
    EXPECT_EQ(occurrence->end(), c.end);
    EXPECT_EQ(profile.intervalEndDate(occurrence->start, calendar), c.end);
    // The next occurrence follows the one that ended, as the device moves on at its end.
    const auto next = profile.deviceActivitySchedule().occurrence(c.end, calendar);
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(next->start, c.start);
    EXPECT_EQ(profile.intervalEndDate(next->start, calendar), next->end());
  }
}

TEST(ScheduleWindowAcrossZones, AWindowTheClockSkipsIsNoNextStart) {
  const Calendar berlin(*foundation::TimeZone::named("Europe/Berlin"), foundation::Locale("en_US"));
  const BlockedProfileSchedule everyDay{{Weekday::sunday, Weekday::monday}, 2, 0, 3, 0, Date(0)};
  // Sunday 2024-03-31 has no 02:00-03:00; Monday's window is the next start.
  EXPECT_EQ(everyDay.nextStartDate(utc(2024, 3, 30, 22), berlin, 0), utc(2024, 4, 1, 0));
}

// The next start is sought on the reference's day (now + 15 minutes) and the six after it,
// passing over a day whose window the clock skips entirely; the same weekday a week later is
// out of reach.
TEST(ScheduleWindowAcrossZones, TheNextStartIsSoughtInSevenDaysPassingOverSkippedWindows) {
  using enum Weekday;
  const auto weekly = [](std::vector<Weekday> days, int startHour, int startMinute, int endHour) {
    return BlockedProfileSchedule{std::move(days), startHour, startMinute, endHour, 0, Date(0)};
  };
  struct Case {
    const char* what;
    const char* zone;
    BlockedProfileSchedule schedule;
    Date now;
    std::optional<Date> next;
  };
  const Case cases[] = {
      {"Berlin Sundays 02:00-03:00, just after one: 31 March has no such hour", "Europe/Berlin",
       weekly({sunday}, 2, 0, 3), utc(2024, 3, 24, 2, 1), std::nullopt},
      {"Berlin Sundays and Mondays 02:00-03:00 on the spring-forward night", "Europe/Berlin",
       weekly({sunday, monday}, 2, 0, 3), utc(2024, 3, 30, 22), utc(2024, 4, 1, 0)},
      {"New York Sundays 02:00-03:00 before 10 March", "America/New_York",
       weekly({sunday}, 2, 0, 3), utc(2024, 3, 3, 7, 1), std::nullopt},
      {"Lord Howe Sundays 02:00-02:30 before the half-hour gap", "Australia/Lord_Howe",
       BlockedProfileSchedule{{sunday}, 2, 0, 2, 30, Date(0)}, utc(2024, 9, 28, 16, 1),
       std::nullopt},
      // Nuuk: Saturday 30 March 2024 23:00 (-02) is followed by Sunday 00:00 (-01), 01:00 UTC.
      {"Nuuk Saturdays 23:30 asked on Saturday 20:00: pushed to Sunday 00:00", "America/Nuuk",
       weekly({saturday}, 23, 30, 1), utc(2024, 3, 30, 22), utc(2024, 3, 31, 1)},
      {"Nuuk Saturdays 23:30 asked at Sunday 00:00: Saturday 6 April 23:30", "America/Nuuk",
       weekly({saturday}, 23, 30, 1), utc(2024, 3, 31, 1), utc(2024, 4, 7, 0, 30)},
      {"Nuuk Sundays 00:00 asked at Sunday 00:00: a week later is not searched", "America/Nuuk",
       weekly({sunday}, 0, 0, 1), utc(2024, 3, 31, 1), std::nullopt},
      // The seven dates are counted from the reference's own date, whatever its time of day:
      // Saturday's 23:00-24:00 that the clock skips is no reason to pass Saturday over.
      {"Nuuk Saturdays 09:00-10:00 asked Sunday 24 March 22:00", "America/Nuuk",
       weekly({saturday}, 9, 0, 10), utc(2024, 3, 25, 0), utc(2024, 3, 30, 11)},
      {"Nuuk Saturdays 09:00-10:00 asked Sunday 24 March 22:45", "America/Nuuk",
       weekly({saturday}, 9, 0, 10), utc(2024, 3, 25, 0, 45), utc(2024, 3, 30, 11)},
      {"Nuuk Saturdays 09:00-10:00 asked Sunday 24 March 23:44", "America/Nuuk",
       weekly({saturday}, 9, 0, 10), utc(2024, 3, 25, 1, 44), utc(2024, 3, 30, 11)},
      // Scoresbysund: Saturday 29 March 2025 23:00 (-02) is followed by Sunday 00:00 (-01).
      {"Scoresbysund Saturdays 09:00-10:00 asked Sunday 23 March 22:45", "America/Scoresbysund",
       weekly({saturday}, 9, 0, 10), utc(2025, 3, 24, 0, 45), utc(2025, 3, 29, 11)},
      // Apia: Thursday 29 December 2011 23:59:59 (-10) is followed by Saturday 00:00 (+14).
      {"Apia Saturdays 09:00-10:00 asked Sunday 25 December 22:45: over the skipped Friday",
       "Pacific/Apia", weekly({saturday}, 9, 0, 10), utc(2011, 12, 26, 8, 45),
       utc(2011, 12, 30, 19)},
      {"Apia Saturdays 09:00-10:00 asked Saturday 24 December 22:45: a week later is not searched",
       "Pacific/Apia", weekly({saturday}, 9, 0, 10), utc(2011, 12, 25, 8, 45), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.zone + ")");
    const Calendar calendar(*foundation::TimeZone::named(c.zone), foundation::Locale("en_US"));
    EXPECT_EQ(c.schedule.nextStartDate(c.now, calendar, 15), c.next);
  }
}

// Apia skipped Friday 2011-12-30: Thursday 23:59:59 at -10:00 was followed by Saturday 00:00
// at +14:00, 2011-12-30 10:00 UTC (`zdump -v Pacific/Apia`). The day before Saturday is
// Thursday; the window Thursday began still runs on Saturday, and ends when its end comes then.
TEST(ScheduleWindowAcrossZones, ADayTheZoneSkippedBeginsNoWindowAndIsNoYesterday) {
  const Calendar apia(*foundation::TimeZone::named("Pacific/Apia"), foundation::Locale("en_US"));
  {
    // Saturday 12:00.
    foundation::ScopedFrozenClock clock(utc(2011, 12, 30, 22));
    const std::pair<Date, bool> yesterday[] = {
        {utc(2011, 12, 30, 22), false},         // today itself
        {utc(2011, 12, 30, 10), false},         // today's first moment
        {utc(2011, 12, 30, 9, 59, 59), true},   // Thursday's last second
        {utc(2011, 12, 29, 10), true},          // Thursday's first moment
        {utc(2011, 12, 29, 9, 59, 59), false},  // Wednesday
    };
    for (const auto& [date, expected] : yesterday) {
      EXPECT_EQ(apia.isDateInYesterday(date), expected) << date.timeIntervalSince1970();
    }
  }
  struct Case {
    const char* what;
    int startHour, startMinute, endHour, endMinute;
    Date at;
    Date start;  // of the occurrence the device runs at or after `at`
    Date end;
  };
  const Case windows[] = {
      {"Thursday 22:00 to Saturday 02:00, asked on Saturday 01:00", 22, 0, 2, 0,
       utc(2011, 12, 30, 11), utc(2011, 12, 30, 8), utc(2011, 12, 30, 12)},
      {"Thursday 23:30 to Saturday 00:30, asked on Thursday 23:00", 23, 30, 0, 30,
       utc(2011, 12, 30, 9), utc(2011, 12, 30, 9, 30), utc(2011, 12, 30, 10, 30)},
  };
  for (const auto& c : windows) {
    SCOPED_TRACE(c.what);
    const BlockedProfileSchedule profile{{Weekday::thursday}, c.startHour, c.startMinute,
                                         c.endHour,           c.endMinute, Date(0)};
    const auto occurrence = profile.deviceActivitySchedule().occurrence(c.at, apia);
    ASSERT_TRUE(occurrence.has_value());
    EXPECT_EQ(occurrence->start, c.start);
    EXPECT_EQ(occurrence->end(), c.end);
    EXPECT_EQ(profile.intervalEndDate(c.start, apia), c.end);
  }
  // A session that began on Saturday 00:00, before the start time of a 22:00-06:00 window,
  // belongs to Thursday's window, which ends on Saturday 06:00.
  const BlockedProfileSchedule overnight{{Weekday::thursday}, 22, 0, 6, 0, Date(0)};
  EXPECT_EQ(overnight.intervalEndDate(utc(2011, 12, 30, 10), apia), utc(2011, 12, 30, 16));
}

}  // namespace
}  // namespace murvi
