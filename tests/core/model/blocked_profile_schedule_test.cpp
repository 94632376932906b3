/*
 * Checks how a weekly blocking schedule becomes display text, a next start, an interval end and
 * JSON. Schedules are built with a fixed stamp, and dates are built from New York wall-clock
 * parts, so expected values do not depend on when or where the tests run. The reference date and
 * the calendar are passed into the date methods, and the tests of the next start also freeze the
 * clock at that same reference. Case tables carry the edge cases, among them a start too close to
 * now, a night that crosses midnight and an hour skipped by daylight saving.
 */
#include "core/model/blocked_profile_schedule.h"

#include <gtest/gtest.h>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/device_fixture.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::Date;
using foundation::Json;
using enum Weekday;

// The last field is pinned to Date(0) because a default-made schedule takes its stamp from the
// clock; two schedules built here can then differ only in days and times.
BlockedProfileSchedule schedule(std::vector<Weekday> days, int sh, int sm, int eh, int em) {
  return {std::move(days), sh, sm, eh, em, Date(0)};
}

// New York, in the week of 2026-03-02 (a Monday); daylight saving starts on Sunday 03-08.
class ScheduleInNewYork : public DeviceFixture {
 protected:
  // Base classes are constructed first, so whatever the fixture's constructor sets up is in place
  // when the current calendar is read.
  Calendar calendar = Calendar::current();

  // The result is dereferenced unchecked, so pass only wall times the calendar can resolve. New
  // York is five hours behind GMT before 03-08: at(3, 3, 22, 0) is 03:00 GMT on 03-04.
  Date at(int month, int day, int hour, int minute) const {
    foundation::DateComponents c;
    c.year = 2026;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return *calendar.date(c);
  }
};

TEST(BlockedProfileSchedule, TimeText) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05 AM"},  {0, 0, "12:00 AM"},   {9, 0, "9:00 AM"},
               {12, 0, "12:00 PM"}, {12, 30, "12:30 PM"}, {23, 59, "11:59 PM"}};
  // Hours 0 and 12 both print as 12, and only the minutes are padded: 0:05 gives "12:05 AM" while
  // 9:00 gives "9:00 AM".
  for (const auto& c : cases) {
    EXPECT_EQ(BlockedProfileSchedule::timeText(c.hour, c.minute), c.text);
  }
}

TEST(BlockedProfileSchedule, SummarySortsDaysForDisplayOnly) {
  EXPECT_EQ(schedule({friday, monday}, 9, 0, 17, 30).summaryText(),
            "Mo Fr \u00B7 9:00 AM - 5:30 PM");
  EXPECT_EQ(schedule({}, 9, 0, 17, 30).summaryText(), "No Schedule Set");

  // The displayed week begins on Sunday, so Saturday and Sunday swap places in the text. The
  // stored order stays as given, and equality depends on it.
  auto stored = schedule({saturday, sunday}, 22, 0, 6, 0);
  EXPECT_EQ(stored.summaryText(), "Su Sa \u00B7 10:00 PM - 6:00 AM");
  EXPECT_EQ(stored.days, (std::vector<Weekday>{saturday, sunday}));
  EXPECT_NE(stored, schedule({sunday, saturday}, 22, 0, 6, 0));
}

TEST_F(ScheduleInNewYork, IsActiveDayUsesTheCalendarsZone) {
  Date tuesdayEvening = at(3, 3, 22, 0);  // already Wednesday in GMT
  // Wednesday is in the list on purpose: it would match if the weekday were taken in GMT.
  EXPECT_FALSE(schedule({monday, wednesday}, 9, 0, 17, 0).isActiveDay(tuesdayEvening, calendar));
  EXPECT_FALSE(schedule({}, 9, 0, 17, 0).isActiveDay(tuesdayEvening, calendar));
  // 22:00 lies outside 9:00 to 17:00, yet the answer is true: only the weekday counts, not the
  // hours.
  EXPECT_TRUE(schedule({tuesday}, 9, 0, 17, 0).isActiveDay(tuesdayEvening, calendar));
  EXPECT_FALSE(schedule({tuesday}, 9, 0, 17, 0)
                   .isActiveDay(tuesdayEvening, Calendar(foundation::TimeZone::gmt())));
}

TEST_F(ScheduleInNewYork, NextStart) {
  struct Case {
    const char* name;
    BlockedProfileSchedule schedule;
    Date now;
    // Empty when no start falls inside the days searched; the text is then empty too.
    std::optional<Date> start;
    std::optional<std::string> text;
  } cases[] = {
      {"later today",
       schedule({monday, tuesday, wednesday, thursday, friday, saturday, sunday}, 22, 0, 6, 0),
       at(3, 2, 21, 30), at(3, 2, 22, 0), "Today at 10:00 PM"},
      {"tomorrow", schedule({tuesday, wednesday}, 9, 0, 17, 0), at(3, 3, 8, 50), at(3, 4, 9, 0),
       "Tomorrow at 9:00 AM"},
      {"three days ahead", schedule({friday}, 9, 0, 17, 0), at(3, 3, 8, 50), at(3, 6, 9, 0),
       "Friday, Mar 6 at 9:00 AM"},
      // The seven days searched begin with the reference's own day (now + 15 minutes): a start
      // of its only day that is too close or already past is not found a week later either.
      {"one day, start too close", schedule({tuesday}, 9, 0, 17, 0), at(3, 3, 8, 50), std::nullopt,
       std::nullopt},
      {"one day, start passed", schedule({tuesday}, 9, 0, 17, 0), at(3, 3, 12, 0), std::nullopt,
       std::nullopt},
      {"one day, six days ahead", schedule({monday}, 9, 0, 17, 0), at(3, 3, 8, 50), at(3, 9, 9, 0),
       "Monday, Mar 9 at 9:00 AM"},
      // 02:30 does not exist on 03-08; the first moment after the gap is 03:00.
      {"skipped by daylight saving", schedule({sunday}, 2, 30, 4, 0), at(3, 7, 12, 0),
       at(3, 8, 3, 0), "Tomorrow at 3:00 AM"},
      {"no days", schedule({}, 9, 0, 17, 0), at(3, 3, 8, 50), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is frozen at the same instant that is passed as the reference, so the two cannot
    // disagree.
    foundation::ScopedFrozenClock clock(c.now);
    // With 15 minutes of lead, 8:50 becomes 9:05, so Tuesday's 9:00 is skipped and Wednesday's is
    // found. The text methods take no lead argument but must skip the same start.
    EXPECT_EQ(c.schedule.nextStartDate(c.now, calendar, 15), c.start);
    EXPECT_EQ(c.schedule.nextStartText(c.now, calendar, false), c.text);
    EXPECT_EQ(c.schedule.nextStartText(c.now, calendar, true),
              c.text ? std::optional("Next start: " + *c.text) : std::nullopt);
  }
}

TEST_F(ScheduleInNewYork, NextStartWithoutLeadTimeIncludesAStartAtNow) {
  auto s = schedule({tuesday}, 9, 0, 17, 0);
  // The earliest allowed moment is itself included: with no lead, a start at exactly 9:00 is found
  // at 9:00.
  EXPECT_EQ(s.nextStartDate(at(3, 3, 9, 0), calendar, 0), at(3, 3, 9, 0));
}

TEST_F(ScheduleInNewYork, IntervalEnd) {
  struct Case {
    const char* name;
    BlockedProfileSchedule schedule;
    Date start;
    Date end;
  } cases[] = {
      {"same day", schedule({tuesday}, 9, 0, 17, 0), at(3, 3, 9, 0), at(3, 3, 17, 0)},
      {"past midnight from its start", schedule({tuesday}, 22, 0, 6, 0), at(3, 3, 22, 0),
       at(3, 4, 6, 0)},
      {"past midnight entered after midnight", schedule({tuesday}, 22, 0, 6, 0), at(3, 4, 1, 0),
       at(3, 4, 6, 0)},
      {"start equals end lasts a day", schedule({tuesday}, 9, 0, 9, 0), at(3, 3, 9, 0),
       at(3, 4, 9, 0)},
  };
  // The end is the first end time after the given moment. A 22:00 to 6:00 schedule ends on 03-04
  // at 6:00 whether entered on 03-03 at 22:00 or on 03-04 at 1:00; equal times give 24 hours.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.schedule.intervalEndDate(c.start, calendar), c.end);
  }
}

TEST(BlockedProfileSchedule, JsonFormAndRejectedDays) {
  const char* literal =
      R"({"days":[6,2],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":794000000.5})";
  BlockedProfileSchedule s{{friday, monday}, 9, 0, 17, 30, Date(794000000.5)};
  // Both sides are compared as parsed JSON, so spacing does not matter, but the order of the days
  // does: Friday and Monday are written as 6 and 2, unsorted.
  EXPECT_EQ(Json::parse(foundation::encodeToString(s)), Json::parse(literal));
  EXPECT_EQ(foundation::decodeFromString<BlockedProfileSchedule>(literal), s);

  // Days must be numbers from 1 to 7, so 0, 8 and the string "2" are refused, as is a missing
  // startHour or updatedAt. Each failure gives an empty result rather than an exception.
  const char* bad[] = {
      R"({"days":[0],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":1})",
      R"({"days":[8],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":1})",
      R"({"days":["2"],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":1})",
      R"({"days":[2],"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":1})",
      R"({"days":[2],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(foundation::decodeFromString<BlockedProfileSchedule>(text));
  }
}

TEST(BlockedProfileSchedule, NewScheduleIsStampedWithTheDeviceTime) {
  foundation::ScopedDeviceDirectory device;
  // The stamp is taken when the object is made, so the clock has to be frozen before the schedule
  // is constructed.
  foundation::ScopedFrozenClock clock(Date(5000));
  EXPECT_EQ(BlockedProfileSchedule{}.updatedAt, Date(5000));
}

}  // namespace
}  // namespace murvi
