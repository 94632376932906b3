#include "platform/foundation/posix_time_zone.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace platform::foundation {

namespace posix_rule {

constexpr std::int64_t kDaySeconds = 86400;

std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Proleptic Gregorian days since 1970-01-01, both ways (the civil-date algorithms that need no
// table and no limit on the year).
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = floorDivide(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const int shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::int64_t yearOfDay(std::int64_t days) {
  days += 719468;
  const std::int64_t era = floorDivide(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  return yearOfEra + era * 400 + (shiftedMonth >= 10 ? 1 : 0);
}

bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(std::int64_t year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Years so far from 1970 that their seconds would not fit are read as the nearest that do: no
// zone's rule is known that far out anyway.
constexpr std::int64_t kFurthestYear = 100'000'000;

}  // namespace posix_rule

// Reads the text left to right; every method that reads leaves the position after what it read
// and reports the first thing that does not fit the grammar.
class PosixTimeZoneReader {
 public:
  explicit PosixTimeZoneReader(std::string_view text) : text_(text) {}

  std::optional<PosixTimeZone> read() {
    PosixTimeZone zone;
    if (!name()) return std::nullopt;
    auto standard = offset();
    if (!standard) return std::nullopt;
    zone.standardOffset_ = -*standard;
    if (atEnd()) return zone;
    if (!name()) return std::nullopt;
    // Daylight saving is an hour ahead of standard time unless it says otherwise.
    zone.daylightOffset_ = zone.standardOffset_ + 3600;
    if (!atEnd() && peek() != ',') {
      auto daylight = offset();
      if (!daylight) return std::nullopt;
      zone.daylightOffset_ = -*daylight;
    }
    PosixTimeZone::Rule rule;
    if (atEnd()) {
      // A daylight name without dates: the changes the reference implementation assumes, the
      // second Sunday of March and the first Sunday of November.
      rule.start.day = {PosixTimeZone::Day::Kind::monthWeekDay, 0, 3, 2, 0};
      rule.end.day = {PosixTimeZone::Day::Kind::monthWeekDay, 0, 11, 1, 0};
      zone.rule_ = rule;
      return zone;
    }
    if (!expect(',') || !change(rule.start) || !expect(',') || !change(rule.end)) {
      return std::nullopt;
    }
    if (!atEnd()) return fail("unexpected text after the end date");
    zone.rule_ = rule;
    return zone;
  }

  const std::string& error() const { return error_; }

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

  std::nullopt_t fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at position " + std::to_string(at_);
    return std::nullopt;
  }
  bool failed(const std::string& what) {
    fail(what);
    return false;
  }

  bool expect(char c) {
    if (peek() != c) return failed(std::string("expected '") + c + "'");
    ++at_;
    return true;
  }

  // Three or more letters, or "<" three or more letters, digits, signs ">".
  bool name() {
    std::size_t length = 0;
    if (peek() == '<') {
      ++at_;
      while (!atEnd() && (isLetter(peek()) || isDigit(peek()) || peek() == '+' || peek() == '-')) {
        ++at_;
        ++length;
      }
      if (!expect('>')) return false;
    } else {
      while (isLetter(peek())) {
        ++at_;
        ++length;
      }
    }
    if (length < 3) return failed("expected a zone name of at least three characters");
    return true;
  }

  std::optional<int> number(int maxDigits, int smallest, int largest, const char* what) {
    int value = 0, digits = 0;
    while (isDigit(peek()) && digits < maxDigits) {
      value = value * 10 + (peek() - '0');
      ++at_;
      ++digits;
    }
    if (digits == 0 || isDigit(peek()) || value < smallest || value > largest) {
      return fail(std::string("expected ") + what);
    }
    return value;
  }

  // [+|-]hh[:mm[:ss]] in seconds, the hours at most `largestHour`.
  std::optional<int> duration(int largestHour, const char* what) {
    int sign = 1;
    if (peek() == '+' || peek() == '-') {
      sign = peek() == '-' ? -1 : 1;
      ++at_;
    }
    auto hours = number(3, 0, largestHour, what);
    if (!hours) return std::nullopt;
    int seconds = *hours * 3600;
    for (int unit : {60, 1}) {
      if (peek() != ':') break;
      ++at_;
      auto part = number(2, 0, 59, "minutes or seconds from 0 to 59");
      if (!part) return std::nullopt;
      seconds += *part * unit;
    }
    return sign * seconds;
  }

  // West of GMT is positive, as the variable writes it; hours 0 to 24.
  std::optional<int> offset() { return duration(24, "an offset of 0 to 24 hours"); }

  bool change(PosixTimeZone::Change& change) {
    using Kind = PosixTimeZone::Day::Kind;
    auto& day = change.day;
    if (peek() == 'J') {
      ++at_;
      auto n = number(3, 1, 365, "a day of the year from 1 to 365");
      if (!n) return false;
      day = {Kind::julian, *n};
    } else if (peek() == 'M') {
      ++at_;
      auto month = number(2, 1, 12, "a month from 1 to 12");
      if (!month || !expect('.')) return false;
      auto week = number(1, 1, 5, "a week from 1 to 5");
      if (!week || !expect('.')) return false;
      auto weekday = number(1, 0, 6, "a weekday from 0 to 6");
      if (!weekday) return false;
      day = {Kind::monthWeekDay, 0, *month, *week, *weekday};
    } else if (isDigit(peek())) {
      auto n = number(3, 0, 365, "a day of the year from 0 to 365");
      if (!n) return false;
      day = {Kind::zeroBased, *n};
    } else {
      return failed("expected a date (Jn, n or Mm.w.d)");
    }
    if (peek() == '/') {
      ++at_;
      // Zone files move a change up to a week either side of its day.
      auto time = duration(167, "a time of -167 to 167 hours");
      if (!time) return false;
      change.time = *time;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

std::optional<PosixTimeZone> PosixTimeZone::parse(std::string_view text, std::string* error) {
  PosixTimeZoneReader reader(text);
  auto zone = reader.read();
  if (!zone && error) *error = reader.error();
  return zone;
}

namespace posix_rule {

// Days since 1970 of the rule's day in that year.
std::int64_t dayIn(std::int64_t year, int kind, int number, int month, int week, int weekday) {
  const std::int64_t january1 = daysFromCivil(year, 1, 1);
  switch (kind) {
    case 0:  // julian: February 29 is never counted, so day 60 is always March 1
      return january1 + number - 1 + (isLeapYear(year) && number >= 60 ? 1 : 0);
    case 1:  // zero-based: February 29 counts
      return january1 + number;
    default: {
      const std::int64_t first = daysFromCivil(year, month, 1);
      // 1970-01-01 was a Thursday (4).
      const int firstWeekday = static_cast<int>((first % 7 + 7 + 4) % 7);
      int day = (weekday - firstWeekday + 7) % 7 + (week - 1) * 7;
      while (day >= daysInMonth(year, month)) day -= 7;
      return first + day;
    }
  }
}

std::int64_t momentOfChange(std::int64_t year, int kind, int number, int month, int week,
                            int weekday, int time, int offsetBefore) {
  return posix_rule::dayIn(year, kind, number, month, week, weekday) * posix_rule::kDaySeconds +
         time - offsetBefore;
}

}  // namespace posix_rule

std::int64_t PosixTimeZone::startOf(std::int64_t year) const {
  const auto& c = rule_->start;
  return posix_rule::momentOfChange(year, static_cast<int>(c.day.kind), c.day.number, c.day.month,
                                    c.day.week, c.day.weekday, c.time, standardOffset_);
}

std::int64_t PosixTimeZone::endOf(std::int64_t year) const {
  const auto& c = rule_->end;
  return posix_rule::momentOfChange(year, static_cast<int>(c.day.kind), c.day.number, c.day.month,
                                    c.day.week, c.day.weekday, c.time, daylightOffset_);
}

TimeZonePeriod PosixTimeZone::at(std::int64_t t) const {
  TimeZonePeriod period;
  period.offset = standardOffset_;
  if (!rule_) return period;

  const std::int64_t year =
      std::clamp(posix_rule::yearOfDay(posix_rule::floorDivide(t, posix_rule::kDaySeconds)),
                 -posix_rule::kFurthestYear, posix_rule::kFurthestYear);
  // Daylight saving that lasts the whole year (from January 1 00:00 to December 31 24:00 plus
  // the saving) never ends.
  const std::int64_t yearSeconds =
      (posix_rule::isLeapYear(year) ? 366 : 365) * posix_rule::kDaySeconds;
  if (endOf(year) - startOf(year) >= yearSeconds) {
    period.offset = daylightOffset_;
    period.daylight = true;
    return period;
  }

  // The changes of the years around t, in order; a change may fall up to a week into the
  // neighbouring year, so two years either side hold every change near t.
  struct Switch {
    std::int64_t at;
    bool toDaylight;
  };
  std::vector<Switch> switches;
  for (std::int64_t y = year - 2; y <= year + 2; ++y) {
    switches.push_back({startOf(y), true});
    switches.push_back({endOf(y), false});
  }
  std::stable_sort(switches.begin(), switches.end(),
                   [](const Switch& a, const Switch& b) { return a.at < b.at; });
  // Of two changes at one moment the later one holds; a change to the state in force is none.
  std::vector<Switch> changes;
  for (const auto& s : switches) {
    if (!changes.empty() && changes.back().at == s.at) changes.pop_back();
    if (changes.empty() || changes.back().toDaylight != s.toDaylight) changes.push_back(s);
  }

  auto next = std::upper_bound(changes.begin(), changes.end(), t,
                               [](std::int64_t v, const Switch& s) { return v < s.at; });
  // Before the first change in reach, the state that change ends.
  period.daylight = next == changes.begin() ? !next->toDaylight : std::prev(next)->toDaylight;
  period.offset = period.daylight ? daylightOffset_ : standardOffset_;
  if (next != changes.begin()) period.begin = std::prev(next)->at;
  if (next != changes.end()) period.end = next->at;
  return period;
}

}  // namespace platform::foundation
