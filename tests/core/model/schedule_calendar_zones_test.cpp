// The calendar answers a schedule depends on, across zones with whole-hour, half-hour and
// non-daylight-saving offsets: day boundaries, skipped and repeated wall times, adding days
// across a change, and the weekly repeat of a schedule's start.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>

#include "core/model/blocked_profile_schedule.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using murvi::test::utc;
namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::CalendarComponent;
using foundation::Date;
using Policy = Calendar::MatchingPolicy;
using Repeated = Calendar::RepeatedTimePolicy;
using enum Weekday;

// Dates as reference seconds; durations, offsets and weekdays as plain numbers.
using Answer = std::optional<double>;
using Question = std::function<Answer(const Calendar&)>;

// Keeps a missing date as a missing answer, so that a case can expect that there is no such
// moment.
Answer of(std::optional<Date> d) {
  return d ? Answer(d->timeIntervalSinceReferenceDate) : std::nullopt;
}

// This and the functions below return a closure that holds its arguments by value. The table can
// thus be written before any calendar exists, and each question is asked later of the calendar for
// its own zone.
Question startOfDay(Date at) {
  return [=](const Calendar& c) { return of(c.startOfDay(at)); };
}
// The length in seconds from one midnight to the next, which is not 86400 on a day the clocks
// change: Lord Howe moves by half an hour, so its days last 84600 seconds in spring and 88200 in
// autumn.
Question dayLength(Date at) {
  return [=](const Calendar& c) -> Answer {
    auto day = c.dateInterval(CalendarComponent::day, at);
    return day ? Answer(day->duration) : std::nullopt;
  };
}
// Numbered from 1 for Sunday to 7 for Saturday. The day is the zone's own: 18:30 UTC on a Saturday
// is already Sunday 00:00 in Kolkata.
Question weekday(Date at) {
  return [=](const Calendar& c) { return Answer(c.component(CalendarComponent::weekday, at)); };
}
// Seconds to add to UTC, positive to the east: 37800 is Lord Howe's 10:30 in winter. The moment
// matters, since the offset changes within a year.
Question offset(Date at) {
  return [=](const Calendar& c) { return Answer(c.timeZone().secondsFromGMT(at)); };
}
// The day is given as a moment and stands for the local date it falls on. On 6 October 2024 Lord
// Howe jumps from 02:00 to 02:30, 15:30 UTC, so 02:15 does not exist: nextTime gives 02:30 (15:30
// UTC), keeping the minutes gives 02:45 (15:45 UTC) or, backwards, 01:45 (15:15 UTC), and strict
// gives nothing. The repeated-time policy matters in the autumn overlap, where 01:45 comes at
// 14:45 UTC and again at 15:15.
Question wallTime(Date day, int hour, int minute, Policy policy, Repeated repeated) {
  return [=](const Calendar& c) { return of(c.date(hour, minute, 0, day, policy, repeated)); };
}
// Counts calendar days, not blocks of 24 hours. New York's 09:00 on 9 March 2024 is 14:00 UTC and
// the next day's 09:00 is 13:00 UTC, just 23 hours later.
Question addDays(int days, Date from) {
  return [=](const Calendar& c) { return of(c.date(CalendarComponent::day, days, from)); };
}
// The search covers the local date of now and the six after it. Berlin's Monday 09:00, asked at
// noon that Monday, is therefore not found, while Kolkata's Friday 23:30 is: half an hour after
// that start it is already Saturday there, and the next Friday is six days ahead.
Question nextStart(std::vector<Weekday> days, int hour, int minute, Date now) {
  return [=](const Calendar& c) {
    // Each window lasts an hour by the clock. The remainder takes a start at 23:30 to an end at
    // 00:30 on the next day, where 24 would not be an hour.
    BlockedProfileSchedule s{days, hour, minute, (hour + 1) % 24, minute, Date(0)};
    // The 0 is the lead in minutes added to now, so a start at this very moment still counts, as
    // the UTC case at midnight expects.
    return of(s.nextStartDate(now, c, 0));
  };
}

TEST(ScheduleCalendarAcrossZones, AnswersDayBoundariesDaylightSavingAndWeeklyRepeats) {
  struct Case {
    const char* what;
    const char* zone;
    Question question;
    // Empty where the calendar should find no moment, as for a strict match in a gap or a start
    // outside the days searched.
    Answer expected;
  };
  // Expected moments are written in UTC, so they do not lean on the zone conversion under test.
  // New York's midnight on 10 March 2024 is still at -5 hours, hence 05:00 UTC, although the
  // clocks change two hours later. Santiago's 8 September has no midnight: the day starts at
  // 01:00, by then at -3 hours, which is 04:00 UTC.
  const Case cases[] = {
      // Day boundaries.
      {"UTC midnight", "UTC", startOfDay(utc(2024, 3, 10, 20)), of(utc(2024, 3, 10))},
      {"New York midnight on the spring change", "America/New_York",
       startOfDay(utc(2024, 3, 10, 20)), of(utc(2024, 3, 10, 5))},
      {"Berlin midnight on the autumn change, still in summer time", "Europe/Berlin",
       startOfDay(utc(2024, 10, 27, 12)), of(utc(2024, 10, 26, 22))},
      {"Lord Howe midnight before a half-hour change", "Australia/Lord_Howe",
       startOfDay(utc(2024, 10, 6, 3)), of(utc(2024, 10, 5, 13, 30))},
      {"Kolkata's day begins at 18:30 UTC", "Asia/Kolkata", startOfDay(utc(2024, 3, 10, 20)),
       of(utc(2024, 3, 10, 18, 30))},
      {"a skipped midnight starts the day at 01:00", "America/Santiago",
       startOfDay(utc(2024, 9, 8, 18)), of(utc(2024, 9, 8, 4))},
      {"Kolkata Saturday 23:59", "Asia/Kolkata", weekday(utc(2024, 3, 16, 18, 29)), 7},
      {"Kolkata Sunday 00:00", "Asia/Kolkata", weekday(utc(2024, 3, 16, 18, 30)), 1},
      {"Lord Howe is already on Sunday", "Australia/Lord_Howe", weekday(utc(2024, 3, 16, 13)), 1},
      {"New York spring day", "America/New_York", dayLength(utc(2024, 3, 10, 20)), 23 * 3600},
      {"New York autumn day", "America/New_York", dayLength(utc(2024, 11, 3, 20)), 25 * 3600},
      {"Berlin autumn day", "Europe/Berlin", dayLength(utc(2024, 10, 27, 12)), 25 * 3600},
      {"Lord Howe spring day", "Australia/Lord_Howe", dayLength(utc(2024, 10, 6, 3)), 84600},
      {"Lord Howe autumn day", "Australia/Lord_Howe", dayLength(utc(2024, 4, 7, 3)), 88200},
      {"Kolkata day", "Asia/Kolkata", dayLength(utc(2024, 3, 10, 20)), 86400},
      {"Lord Howe summer offset", "Australia/Lord_Howe", offset(utc(2024, 1, 15)), 11 * 3600},
      {"Lord Howe winter offset", "Australia/Lord_Howe", offset(utc(2024, 7, 15)), 37800},
      {"Kolkata offset", "Asia/Kolkata", offset(utc(2024, 7, 15)), 19800},
      {"UTC offset", "UTC", offset(utc(2024, 7, 15)), 0},

      // Wall times in a gap and in an overlap.
      {"New York gap, next time", "America/New_York",
       wallTime(utc(2024, 3, 10, 17), 2, 30, Policy::nextTime, Repeated::first),
       of(utc(2024, 3, 10, 7))},
      {"Lord Howe gap, next time", "Australia/Lord_Howe",
       wallTime(utc(2024, 10, 6, 3), 2, 15, Policy::nextTime, Repeated::first),
       of(utc(2024, 10, 5, 15, 30))},
      {"Lord Howe gap, moved forward by the gap", "Australia/Lord_Howe",
       wallTime(utc(2024, 10, 6, 3), 2, 15, Policy::nextTimePreservingSmallerComponents,
                Repeated::first),
       of(utc(2024, 10, 5, 15, 45))},
      {"Lord Howe gap, moved back by the gap", "Australia/Lord_Howe",
       wallTime(utc(2024, 10, 6, 3), 2, 15, Policy::previousTimePreservingSmallerComponents,
                Repeated::first),
       of(utc(2024, 10, 5, 15, 15))},
      {"Lord Howe gap, strict", "Australia/Lord_Howe",
       wallTime(utc(2024, 10, 6, 3), 2, 15, Policy::strict, Repeated::first), std::nullopt},
      {"Lord Howe overlap, first", "Australia/Lord_Howe",
       wallTime(utc(2024, 4, 7, 3), 1, 45, Policy::nextTime, Repeated::first),
       of(utc(2024, 4, 6, 14, 45))},
      {"Lord Howe overlap, last", "Australia/Lord_Howe",
       wallTime(utc(2024, 4, 7, 3), 1, 45, Policy::nextTime, Repeated::last),
       of(utc(2024, 4, 6, 15, 15))},
      {"Berlin overlap, first", "Europe/Berlin",
       wallTime(utc(2024, 10, 27, 12), 2, 30, Policy::nextTime, Repeated::first),
       of(utc(2024, 10, 27, 0, 30))},
      {"Berlin overlap, last", "Europe/Berlin",
       wallTime(utc(2024, 10, 27, 12), 2, 30, Policy::nextTime, Repeated::last),
       of(utc(2024, 10, 27, 1, 30))},
      {"Kolkata morning", "Asia/Kolkata",
       wallTime(utc(2024, 3, 10, 12), 9, 0, Policy::nextTime, Repeated::first),
       of(utc(2024, 3, 10, 3, 30))},
      {"UTC last minute", "UTC",
       wallTime(utc(2024, 3, 10, 12), 23, 59, Policy::strict, Repeated::first),
       of(utc(2024, 3, 10, 23, 59))},

      // Adding days keeps the wall time; into a gap it moves forward by the gap.
      {"New York into summer time", "America/New_York", addDays(1, utc(2024, 3, 9, 14)),
       of(utc(2024, 3, 10, 13))},
      {"Berlin into winter time", "Europe/Berlin", addDays(1, utc(2024, 10, 26, 7)),
       of(utc(2024, 10, 27, 8))},
      {"Lord Howe into summer time", "Australia/Lord_Howe", addDays(1, utc(2024, 10, 4, 22, 30)),
       of(utc(2024, 10, 5, 22))},
      {"Lord Howe into the gap", "Australia/Lord_Howe", addDays(1, utc(2024, 10, 4, 15, 45)),
       of(utc(2024, 10, 5, 15, 45))},
      {"Lord Howe back two days into summer time", "Australia/Lord_Howe",
       addDays(-2, utc(2024, 4, 7, 22, 30)), of(utc(2024, 4, 5, 22))},
      {"Kolkata a week on", "Asia/Kolkata", addDays(7, utc(2024, 3, 10, 3, 30)),
       of(utc(2024, 3, 17, 3, 30))},

      // The weekly repeat of a schedule's start.
      {"New York start in the gap", "America/New_York",
       nextStart({sunday}, 2, 30, utc(2024, 3, 9, 12)), of(utc(2024, 3, 10, 7))},
      {"Berlin start six days ahead, after the change", "Europe/Berlin",
       nextStart({monday}, 9, 0, utc(2024, 10, 22, 10)), of(utc(2024, 10, 28, 8))},
      {"Berlin start passed today: not searched a week later", "Europe/Berlin",
       nextStart({monday}, 9, 0, utc(2024, 10, 21, 10)), std::nullopt},
      {"Lord Howe start in the overlap: its first moment", "Australia/Lord_Howe",
       nextStart({sunday}, 1, 45, utc(2024, 4, 6)), of(utc(2024, 4, 6, 14, 45))},
      {"Lord Howe start after the spring change", "Australia/Lord_Howe",
       nextStart({sunday, wednesday}, 8, 0, utc(2024, 10, 5, 12)), of(utc(2024, 10, 5, 21))},
      {"Kolkata start just passed: a week later", "Asia/Kolkata",
       nextStart({friday}, 23, 30, utc(2024, 3, 15, 18, 30)), of(utc(2024, 3, 22, 18))},
      {"UTC start exactly now", "UTC", nextStart({wednesday}, 0, 0, utc(2024, 3, 13)),
       of(utc(2024, 3, 13))},
      {"New York several days: the nearest", "America/New_York",
       nextStart({monday, thursday}, 18, 0, utc(2024, 11, 1, 12)), of(utc(2024, 11, 4, 23))},
  };
  for (const auto& c : cases) {
    // The zone comes from the case and the locale is fixed, so the answers do not depend on the
    // settings of the machine. A zone added to the table must be known by that name, as the lookup
    // is dereferenced at once.
    Calendar calendar(*foundation::TimeZone::named(c.zone), foundation::Locale("en_US"));
    // Comparing the doubles exactly works because the answers are whole seconds, which a double
    // holds without rounding.
    EXPECT_EQ(c.question(calendar), c.expected) << c.what << " (" << c.zone << ")";
  }
}

}  // namespace
}  // namespace murvi
