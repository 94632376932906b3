#pragma once
// The Gregorian calendar of a time zone and locale, on ICU: components of a date (weekday
// 1 = Sunday ... 7 = Saturday, as the platform numbers them), dates from components, calendar
// arithmetic, day boundaries, and the "today"/"tomorrow" tests against the device clock.
// Daylight-saving gaps and repeats are resolved with the platform's policies.

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/date_components.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace platform::foundation {

class Calendar {
 public:
  // How a wall time that the clock skips (spring forward) is resolved.
  enum class MatchingPolicy {
    nextTime,                                 // the first moment after the gap (2:30 -> 3:00)
    nextTimePreservingSmallerComponents,      // moved forward by the gap (2:30 -> 3:30)
    previousTimePreservingSmallerComponents,  // moved back by the gap (2:30 -> 1:30)
    strict,                                   // no date
  };
  // Which of the two moments a repeated wall time (fall back) means.
  enum class RepeatedTimePolicy { first, last };

  // The current calendar: Gregorian in the current time zone, weeks as the locale counts them.
  static Calendar current();
  explicit Calendar(TimeZone zone, Locale locale = Locale::current());

  const TimeZone& timeZone() const { return zone_; }
  void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }
  const Locale& locale() const { return locale_; }
  int firstWeekday() const { return firstWeekday_; }  // 1 = Sunday
  void setFirstWeekday(int weekday) { firstWeekday_ = weekday; }
  int minimumDaysInFirstWeek() const { return minimumDaysInFirstWeek_; }
  void setMinimumDaysInFirstWeek(int days) { minimumDaysInFirstWeek_ = days; }

  int component(CalendarComponent c, Date date) const;
  DateComponents dateComponents(const std::set<CalendarComponent>& components, Date date) const;
  // Year, month, day, hour, minute, second, nanosecond and weekday of the date.
  DateComponents dateComponents(Date date) const;
  // The difference between two dates expressed in the given components, largest first.
  DateComponents dateComponents(const std::set<CalendarComponent>& components, Date from,
                                Date to) const;

  // Fields out of range roll over (month 13 is January of the next year). A skipped wall time
  // is moved forward by the gap.
  std::optional<Date> date(const DateComponents& components) const;

  // Calendar arithmetic: adding days keeps the wall time across a daylight-saving change;
  // adding hours and smaller units adds elapsed time. Weeks are seven days.
  std::optional<Date> date(CalendarComponent c, int value, Date to) const;
  std::optional<Date> date(const DateComponents& byAdding, Date to) const;

  // The date on the same day at that wall time (date(bySettingHour:minute:second:of:)).
  std::optional<Date> date(int hour, int minute, int second, Date of,
                           MatchingPolicy policy = MatchingPolicy::nextTime,
                           RepeatedTimePolicy repeated = RepeatedTimePolicy::first) const;

  // The first moment of the day (not always midnight where midnight is skipped).
  Date startOfDay(Date date) const;
  // The first moment of the calendar day `days` days after (or, negative, before) the day of
  // `date`, counted on the dates themselves rather than stepped from a start that need not be
  // midnight. A date the zone skipped has no moments: its start is the next day's.
  Date startOfDay(Date date, int days) const;
  // startOfDay(date, i) for i from 0 to count - 1, with the day of `date` worked out once.
  std::vector<Date> startsOfDays(Date date, int count) const;
  std::optional<DateInterval> dateInterval(CalendarComponent c, Date date) const;
  // The half-open range of a smaller component within a larger one: days in the month
  // ({1, 32} for January), days in the year, months in the year, hours in the day.
  std::optional<std::pair<int, int>> range(CalendarComponent smaller, CalendarComponent larger,
                                           Date date) const;

  bool isDate(Date a, Date inSameDayAs) const;
  // Against the device clock's now.
  bool isDateInToday(Date date) const;
  bool isDateInTomorrow(Date date) const;
  bool isDateInYesterday(Date date) const;

 private:
  TimeZone zone_;
  Locale locale_;
  int firstWeekday_ = 1;
  int minimumDaysInFirstWeek_ = 1;
};

}  // namespace platform::foundation
