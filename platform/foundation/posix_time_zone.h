#pragma once
// A time zone written as a TZ-variable rule ("CET-1CEST,M3.5.0,M10.5.0/3"): the form a zone file
// ends with, which holds after its last listed change and so decides every date past it. The
// whole grammar is read, with the extension that zone files use: transition times from -167 to
// 167 hours ("M3.5.0/-1" is 23:00 the evening before), and daylight saving all year.
// Not for the zone database itself: time_zone_file.h reads the listed changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/time_zone_period.h"

namespace platform::foundation {

class PosixTimeZone {
 public:
  // nullopt for text outside the grammar; `error`, when given, then says what was wrong.
  static std::optional<PosixTimeZone> parse(std::string_view text, std::string* error = nullptr);

  // The stretch with one offset that holds at `t` (seconds since 1970). A zone without daylight
  // saving, or with it all year, has one stretch for all time.
  TimeZonePeriod at(std::int64_t t) const;

  // Offsets east of GMT, in seconds.
  int standardOffset() const { return standardOffset_; }
  std::optional<int> daylightOffset() const {
    return rule_ ? std::optional(daylightOffset_) : std::nullopt;
  }

 private:
  // A day of the year as the rule names it.
  struct Day {
    enum class Kind { julian, zeroBased, monthWeekDay };
    Kind kind = Kind::monthWeekDay;
    int number = 0;  // julian 1...365 (February 29 never counted), zeroBased 0...365
    int month = 1, week = 1, weekday = 0;  // monthWeekDay: week 5 is the last, weekday 0 = Sunday
  };
  struct Change {
    Day day;
    int time = 2 * 3600;  // seconds from the day's midnight on the clock in force before
  };
  struct Rule {
    Change start, end;
  };

  friend class PosixTimeZoneReader;

  // When daylight saving starts and ends in that year (seconds since 1970, GMT).
  std::int64_t startOf(std::int64_t year) const;
  std::int64_t endOf(std::int64_t year) const;

  int standardOffset_ = 0;
  int daylightOffset_ = 0;
  std::optional<Rule> rule_;
};

}  // namespace platform::foundation
