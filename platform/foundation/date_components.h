#pragma once
// The calendar's value types: a date's components, a component's name and an interval of
// dates. Records that hold them include this alone; the calendar that computes them (its zone
// and locale) is calendar.h.

#include <optional>

#include "platform/foundation/date.h"

namespace platform::foundation {

class Calendar;

enum class CalendarComponent {
  era,
  year,
  month,
  day,
  hour,
  minute,
  second,
  nanosecond,
  weekday,
  weekdayOrdinal,
  weekOfMonth,
  weekOfYear,
  yearForWeekOfYear,
};

struct DateComponents {
  std::optional<int> era;
  std::optional<int> year;
  std::optional<int> month;  // 1 ... 12
  std::optional<int> day;
  std::optional<int> hour;
  std::optional<int> minute;
  std::optional<int> second;
  std::optional<int> nanosecond;
  std::optional<int> weekday;  // 1 = Sunday ... 7 = Saturday
  std::optional<int> weekdayOrdinal;
  std::optional<int> weekOfMonth;
  std::optional<int> weekOfYear;
  std::optional<int> yearForWeekOfYear;

  std::optional<int> value(CalendarComponent c) const;
  void setValue(CalendarComponent c, std::optional<int> v);
  bool operator==(const DateComponents&) const = default;
};

struct DateInterval {
  Date start;
  double duration = 0;
  Date end() const { return start.addingTimeInterval(duration); }
  // Start included, end excluded.
  bool contains(Date d) const { return start <= d && d < end(); }
  bool operator==(const DateInterval&) const = default;
};

}  // namespace platform::foundation
