#include "platform/foundation/calendar.h"

#include <date/date.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/clock.h"

namespace platform::foundation {

namespace {

// Calendar arithmetic runs on whole milliseconds since 1970 (on the zone's clock for wall
// times, on UTC for moments); what lies below a millisecond is carried beside it.
using Ms = std::int64_t;
constexpr Ms kSecond = 1000;
constexpr Ms kMinute = 60 * kSecond;
constexpr Ms kHour = 60 * kMinute;
constexpr Ms kDay = 24 * kHour;

Ms floorDiv(Ms a, Ms b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
Ms floorMod(Ms a, Ms b) { return a - floorDiv(a, b) * b; }

// How a wall time the clock skips is placed.
enum class Skipped {
  last,       // with the offset before the change: moved forward by the gap
  first,      // with the offset after the change: moved back by the gap
  nextValid,  // at the change itself
};
using Repeated = Calendar::RepeatedTimePolicy;

// Days since 1970-01-01 of a civil date; month and day out of range roll over.
std::int64_t daysFrom(std::int64_t year, std::int64_t month, std::int64_t day) {
  year += floorDiv(month - 1, 12);
  month = floorMod(month - 1, 12) + 1;
  auto first = date::sys_days{date::year{static_cast<int>(year)} /
                              date::month{static_cast<unsigned>(month)} / date::day{1}};
  return first.time_since_epoch().count() + day - 1;
}

bool isLeap(int year) { return date::year{year}.is_leap(); }
int daysInYear(int year) { return isLeap(year) ? 366 : 365; }
int daysInMonth(int year, int month) {
  return static_cast<int>(
      unsigned((date::year{year} / date::month{static_cast<unsigned>(month)} / date::last).day()));
}

// A moment broken down on a zone's clock.
struct Fields {
  int year = 1970;  // proleptic Gregorian, 0 = 1 BC
  int month = 1;
  int day = 1;
  Ms msOfDay = 0;
  int weekday = 5;  // 1 = Sunday
  int dayOfYear = 1;
  Ms local = 0;    // the wall time, ms since 1970 on the zone's clock
  int offset = 0;  // seconds
};

int offsetAt(const TimeZone& zone, Ms utc) {
  return zone.secondsFromGMT(
      Date::fromTimeIntervalSince1970(static_cast<double>(floorDiv(utc, kSecond))));
}

Fields fieldsOf(const TimeZone& zone, Ms utc) {
  Fields f;
  f.offset = offsetAt(zone, utc);
  f.local = utc + f.offset * kSecond;
  std::int64_t days = floorDiv(f.local, kDay);
  f.msOfDay = f.local - days * kDay;
  date::sys_days sd{date::days{days}};
  date::year_month_day ymd{sd};
  f.year = int(ymd.year());
  f.month = static_cast<int>(unsigned(ymd.month()));
  f.day = static_cast<int>(unsigned(ymd.day()));
  f.weekday = static_cast<int>(date::weekday{sd}.c_encoding()) + 1;
  f.dayOfYear = static_cast<int>(days - daysFrom(f.year, 1, 1)) + 1;
  return f;
}

// The moment of a wall time, placed by the policies where the clock skips or repeats it.
Ms momentOf(const TimeZone& zone, Ms local, Skipped skipped, Repeated repeated) {
  auto wall = zone.wallTime(floorDiv(local, kSecond));
  using Kind = TimeZone::WallTime::Kind;
  switch (wall.kind) {
    case Kind::unique:
      break;
    case Kind::skipped:
      if (skipped == Skipped::nextValid) return wall.transition * kSecond;
      if (skipped == Skipped::first) return local - wall.offsetAfter * kSecond;
      break;
    case Kind::repeated:
      if (repeated == Repeated::last) return local - wall.offsetAfter * kSecond;
      break;
  }
  return local - wall.offsetBefore * kSecond;
}

Ms wallTimeOf(std::int64_t year, std::int64_t month, std::int64_t day, Ms msOfDay) {
  return daysFrom(year, month, day) * kDay + msOfDay;
}

// Adding days keeps the wall time. Where that wall time is repeated, the moment with the
// offset the date had is kept, so stepping back a day from the second occurrence lands on the
// second one again.
Ms addingDays(const TimeZone& zone, Ms utc, std::int64_t days, Skipped skipped) {
  Fields f = fieldsOf(zone, utc);
  Ms local = f.local + days * kDay;
  auto wall = zone.wallTime(floorDiv(local, kSecond));
  if (wall.kind == TimeZone::WallTime::Kind::repeated) {
    if (f.offset == wall.offsetAfter) return local - wall.offsetAfter * kSecond;
    return local - wall.offsetBefore * kSecond;
  }
  return momentOf(zone, local, skipped, Repeated::first);
}

// Adding months keeps the wall time and the day, pinned to the last day of a shorter month.
Ms addingMonths(const TimeZone& zone, Ms utc, std::int64_t months, Skipped skipped) {
  Fields f = fieldsOf(zone, utc);
  std::int64_t index = f.year * 12LL + (f.month - 1) + months;
  int year = static_cast<int>(floorDiv(index, 12));
  int month = static_cast<int>(floorMod(index, 12)) + 1;
  int day = std::min(f.day, daysInMonth(year, month));
  return momentOf(zone, wallTimeOf(year, month, day, f.msOfDay), skipped, Repeated::first);
}

// The week number of a day within a period (month or year), weeks starting on `firstWeekday`
// and the first week needing `minimumDays` days of the period; 0 for the days before it.
int weekNumber(int dayOfPeriod, int weekday, int firstWeekday, int minimumDays) {
  int periodStart = (weekday - firstWeekday - dayOfPeriod + 1) % 7;
  if (periodStart < 0) periodStart += 7;
  int week = (dayOfPeriod + periodStart - 1) / 7;
  if (7 - periodStart >= minimumDays) ++week;
  return week;
}

// Week of year and the year it belongs to: the first days of January may still be in the last
// week of the year before, the last days of December already in week 1 of the next.
std::pair<int, int> weekOfYear(const Fields& f, int firstWeekday, int minimumDays) {
  int relativeWeekday = (f.weekday + 7 - firstWeekday) % 7;
  int relativeJan1 = ((f.weekday - f.dayOfYear + 7001 - firstWeekday) % 7 + 7) % 7;
  int week = (f.dayOfYear - 1 + relativeJan1) / 7;
  if (7 - relativeJan1 >= minimumDays) ++week;
  int year = f.year;
  if (week == 0) {
    week = weekNumber(f.dayOfYear + daysInYear(f.year - 1), f.weekday, firstWeekday, minimumDays);
    --year;
  } else {
    int lastDay = daysInYear(f.year);
    if (f.dayOfYear >= lastDay - 5) {
      int lastRelative = (relativeWeekday + lastDay - f.dayOfYear) % 7;
      if (lastRelative < 0) lastRelative += 7;
      if (6 - lastRelative >= minimumDays && f.dayOfYear + 7 - relativeWeekday > lastDay) {
        week = 1;
        ++year;
      }
    }
  }
  return {week, year};
}

// Week conventions by region (the common locale data): most of the world starts weeks on
// Monday and counts a first week of any length.
std::string_view regionOf(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of("@."));
  std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  // The remaining subtags: a script has four letters, a region two letters or three digits.
  std::size_t at = language.size();
  while (at < locale.size()) {
    std::size_t next = locale.find_first_of("_-", at + 1);
    std::string_view tag = locale.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    if (tag.size() == 2 || (tag.size() == 3 && std::isdigit(static_cast<unsigned char>(tag[0]))))
      return tag;
    if (next == std::string_view::npos) break;
    at = next;
  }
  // A language alone stands for the region where it is most spoken.
  static constexpr std::pair<std::string_view, std::string_view> kLikely[] = {
      {"ar", "EG"}, {"bn", "BD"},  {"de", "DE"}, {"en", "US"},  {"es", "ES"}, {"fa", "IR"},
      {"fr", "FR"}, {"he", "IL"},  {"hi", "IN"}, {"id", "ID"},  {"it", "IT"}, {"ja", "JP"},
      {"ko", "KR"}, {"nl", "NL"},  {"pl", "PL"}, {"pt", "BR"},  {"ru", "RU"}, {"sv", "SE"},
      {"ks", "IN"}, {"mni", "IN"}, {"pa", "IN"}, {"sat", "IN"}, {"sd", "PK"}, {"su", "ID"},
      {"th", "TH"}, {"tr", "TR"},  {"uk", "UA"}, {"ur", "PK"},  {"vi", "VN"}, {"yue", "HK"},
      {"zh", "CN"},
  };
  for (auto [lang, region] : kLikely) {
    if (lang == language) return region;
  }
  return {};
}

bool listed(std::string_view list, std::string_view region) {
  if (region.size() != 2) return false;
  for (std::size_t i = 0; i + 2 <= list.size(); i += 3) {
    if (list.substr(i, 2) == region) return true;
  }
  return false;
}

int firstWeekdayIn(std::string_view region) {
  if (region == "MV") return 6;  // Friday
  if (listed("AE AF BH DJ DZ EG IQ IR JO KW LY OM QA SD SY", region)) return 7;
  if (listed("AG AS BD BR BS BT BW BZ CA CO DM DO ET GT GU HK HN ID IL IN JM JP KE KH KR LA "
             "MH MM MO MT MX MZ NI NP PA PE PH PK PR PT PY SA SG SV TH TT TW UM US VE VI WS YE "
             "ZA ZW",
             region))
    return 1;
  return 2;
}

int minimumDaysIn(std::string_view region) {
  return listed(
             "AD AN AT AX BE BG CH CZ DE DK EE ES FI FJ FO FR GB GF GG GI GP GR HU IE IM IS "
             "IT JE LI LT LU MC MQ NL NO PL PT RE RU SE SJ SK SM VA",
             region)
             ? 4
             : 1;
}

struct WeekRules {
  int firstWeekday;
  int minimumDays;
};

WeekRules weekRulesOf(const Locale& locale) {
  // Calendars are made often, nearly always for the same locale: the rules follow from its
  // identifier alone, so the last identifier's hold while it is the same.
  thread_local std::string lastIdentifier;
  thread_local std::optional<WeekRules> last;
  if (last && locale.identifier() == lastIdentifier) return *last;
  std::string_view region = regionOf(locale.identifier());
  last = WeekRules{firstWeekdayIn(region), minimumDaysIn(region)};
  lastIdentifier = locale.identifier();
  return *last;
}

// Largest first, for differences and additions made of several components.
constexpr CalendarComponent kAllComponents[] = {
    CalendarComponent::era,
    CalendarComponent::year,
    CalendarComponent::yearForWeekOfYear,
    CalendarComponent::month,
    CalendarComponent::weekOfYear,
    CalendarComponent::weekOfMonth,
    CalendarComponent::weekdayOrdinal,
    CalendarComponent::day,
    CalendarComponent::weekday,
    CalendarComponent::hour,
    CalendarComponent::minute,
    CalendarComponent::second,
    CalendarComponent::nanosecond,
};

// A moment split into whole milliseconds and the rest, as the arithmetic works on it.
struct Moment {
  Ms ms = 0;
  double fraction = 0;  // milliseconds below `ms`

  explicit Moment(Date d) {
    double total = d.timeIntervalSince1970() * 1000.0;
    double whole = std::floor(total);
    ms = static_cast<Ms>(whole);
    fraction = total - whole;
  }
  static Date date(Ms ms, double fraction = 0) {
    return Date::fromTimeIntervalSince1970((static_cast<double>(ms) + fraction) / 1000.0);
  }
};

}  // namespace

std::optional<int> DateComponents::value(CalendarComponent c) const {
  switch (c) {
    case CalendarComponent::era:
      return era;
    case CalendarComponent::year:
      return year;
    case CalendarComponent::month:
      return month;
    case CalendarComponent::day:
      return day;
    case CalendarComponent::hour:
      return hour;
    case CalendarComponent::minute:
      return minute;
    case CalendarComponent::second:
      return second;
    case CalendarComponent::nanosecond:
      return nanosecond;
    case CalendarComponent::weekday:
      return weekday;
    case CalendarComponent::weekdayOrdinal:
      return weekdayOrdinal;
    case CalendarComponent::weekOfMonth:
      return weekOfMonth;
    case CalendarComponent::weekOfYear:
      return weekOfYear;
    case CalendarComponent::yearForWeekOfYear:
      return yearForWeekOfYear;
  }
  return std::nullopt;
}

void DateComponents::setValue(CalendarComponent c, std::optional<int> v) {
  switch (c) {
    case CalendarComponent::era:
      era = v;
      break;
    case CalendarComponent::year:
      year = v;
      break;
    case CalendarComponent::month:
      month = v;
      break;
    case CalendarComponent::day:
      day = v;
      break;
    case CalendarComponent::hour:
      hour = v;
      break;
    case CalendarComponent::minute:
      minute = v;
      break;
    case CalendarComponent::second:
      second = v;
      break;
    case CalendarComponent::nanosecond:
      nanosecond = v;
      break;
    case CalendarComponent::weekday:
      weekday = v;
      break;
    case CalendarComponent::weekdayOrdinal:
      weekdayOrdinal = v;
      break;
    case CalendarComponent::weekOfMonth:
      weekOfMonth = v;
      break;
    case CalendarComponent::weekOfYear:
      weekOfYear = v;
      break;
    case CalendarComponent::yearForWeekOfYear:
      yearForWeekOfYear = v;
      break;
  }
}

Calendar Calendar::current() { return Calendar(TimeZone::current(), Locale::current()); }

Calendar::Calendar(TimeZone zone, Locale locale)
    : zone_(std::move(zone)),
      locale_(std::move(locale)),
      firstWeekday_(weekRulesOf(locale_).firstWeekday),
      minimumDaysInFirstWeek_(weekRulesOf(locale_).minimumDays) {}

namespace {

int componentOf(CalendarComponent c, const Fields& f, double fraction, int firstWeekday,
                int minimumDays) {
  switch (c) {
    case CalendarComponent::era:
      return f.year > 0 ? 1 : 0;
    case CalendarComponent::year:
      return f.year > 0 ? f.year : 1 - f.year;
    case CalendarComponent::month:
      return f.month;
    case CalendarComponent::day:
      return f.day;
    case CalendarComponent::hour:
      return static_cast<int>(f.msOfDay / kHour);
    case CalendarComponent::minute:
      return static_cast<int>(f.msOfDay / kMinute % 60);
    case CalendarComponent::second:
      return static_cast<int>(f.msOfDay / kSecond % 60);
    case CalendarComponent::nanosecond:
      return static_cast<int>(
          std::lround((static_cast<double>(f.msOfDay % kSecond) + fraction) * 1e6));
    case CalendarComponent::weekday:
      return f.weekday;
    case CalendarComponent::weekdayOrdinal:
      return (f.day - 1) / 7 + 1;
    case CalendarComponent::weekOfMonth:
      return weekNumber(f.day, f.weekday, firstWeekday, minimumDays);
    case CalendarComponent::weekOfYear:
      return weekOfYear(f, firstWeekday, minimumDays).first;
    case CalendarComponent::yearForWeekOfYear:
      return weekOfYear(f, firstWeekday, minimumDays).second;
  }
  return 0;
}

// One step of calendar arithmetic on whole milliseconds. Days and weeks keep the wall time,
// months and years also the day (pinned to a shorter month's end), hours and smaller units add
// elapsed time.
Ms adding(const TimeZone& zone, CalendarComponent c, std::int64_t value, Ms utc,
          Skipped skipped = Skipped::last) {
  if (value == 0) return utc;
  switch (c) {
    case CalendarComponent::era:
      return utc;
    case CalendarComponent::year:
    case CalendarComponent::yearForWeekOfYear:
      return addingMonths(zone, utc, value * 12, skipped);
    case CalendarComponent::month:
      return addingMonths(zone, utc, value, skipped);
    case CalendarComponent::weekOfYear:
    case CalendarComponent::weekOfMonth:
    case CalendarComponent::weekdayOrdinal:
      return addingDays(zone, utc, value * 7, skipped);
    case CalendarComponent::day:
    case CalendarComponent::weekday:
      return addingDays(zone, utc, value, skipped);
    case CalendarComponent::hour:
      return utc + value * kHour;
    case CalendarComponent::minute:
      return utc + value * kMinute;
    case CalendarComponent::second:
      return utc + value * kSecond;
    case CalendarComponent::nanosecond:
      return utc;
  }
  return utc;
}

// How many whole `c` fit from `from` towards `target` (negative backwards), and where they
// lead: a search over additions, since months and days have no fixed length.
int difference(const TimeZone& zone, CalendarComponent c, Ms& from, Ms target) {
  if (from == target) return 0;
  const int sign = from < target ? 1 : -1;
  auto passes = [&](Ms at) { return sign > 0 ? at > target : at < target; };
  std::int64_t lo = 0, hi = 1;
  while (true) {
    Ms at = adding(zone, c, sign * hi, from);
    if (at == target) {
      from = at;
      return static_cast<int>(sign * hi);
    }
    if (passes(at)) break;
    lo = hi;
    if (hi >= INT_MAX / 2) {
      hi = INT_MAX;
      break;
    }
    hi *= 2;
  }
  while (hi - lo > 1) {
    std::int64_t mid = lo + (hi - lo) / 2;
    Ms at = adding(zone, c, sign * mid, from);
    if (at == target) {
      from = at;
      return static_cast<int>(sign * mid);
    }
    (passes(at) ? hi : lo) = mid;
  }
  from = adding(zone, c, sign * lo, from);
  return static_cast<int>(sign * lo);
}

}  // namespace

int Calendar::component(CalendarComponent c, Date date) const {
  Moment m(date);
  return componentOf(c, fieldsOf(zone_, m.ms), m.fraction, firstWeekday_, minimumDaysInFirstWeek_);
}

DateComponents Calendar::dateComponents(const std::set<CalendarComponent>& components,
                                        Date date) const {
  Moment m(date);
  Fields f = fieldsOf(zone_, m.ms);
  DateComponents out;
  for (CalendarComponent c : components) {
    out.setValue(c, componentOf(c, f, m.fraction, firstWeekday_, minimumDaysInFirstWeek_));
  }
  return out;
}

DateComponents Calendar::dateComponents(Date date) const {
  return dateComponents(
      {CalendarComponent::year, CalendarComponent::month, CalendarComponent::day,
       CalendarComponent::hour, CalendarComponent::minute, CalendarComponent::second,
       CalendarComponent::nanosecond, CalendarComponent::weekday},
      date);
}

DateComponents Calendar::dateComponents(const std::set<CalendarComponent>& components, Date from,
                                        Date to) const {
  Moment start(from), end(to);
  Ms at = start.ms;
  DateComponents out;
  // Largest first, each one consuming what it covers.
  for (CalendarComponent c : kAllComponents) {
    if (!components.count(c) || c == CalendarComponent::nanosecond) continue;
    CalendarComponent step = c;
    if (c == CalendarComponent::weekOfMonth || c == CalendarComponent::weekOfYear) {
      step = CalendarComponent::weekOfYear;
    } else if (c == CalendarComponent::weekday || c == CalendarComponent::weekdayOrdinal ||
               c == CalendarComponent::yearForWeekOfYear) {
      continue;
    }
    out.setValue(c, difference(zone_, step, at, end.ms));
  }
  if (components.count(CalendarComponent::nanosecond)) {
    double rest = to.timeIntervalSince1970() * 1000.0 - static_cast<double>(at) - start.fraction;
    out.nanosecond = static_cast<int>(std::lround(rest * 1e6));
  }
  return out;
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
  const int year = c.year ? (c.era && *c.era == 0 ? 1 - *c.year : *c.year) : 1970;
  std::int64_t day;
  if (c.day || c.month || !(c.weekOfYear || c.weekday)) {
    if (!c.day && c.month && c.weekday && c.weekdayOrdinal) {
      // The nth given weekday of the month.
      std::int64_t first = daysFrom(year, *c.month, 1);
      int firstWeekday = static_cast<int>(floorMod(first + 4, 7)) + 1;
      day = first + floorMod(*c.weekday - firstWeekday, 7) + (*c.weekdayOrdinal - 1) * 7;
    } else {
      day = daysFrom(year, c.month.value_or(1), c.day.value_or(1));
    }
  } else {
    // A week of a week-numbered year: its first week holds at least the minimum of days.
    int weekYear = c.yearForWeekOfYear.value_or(year);
    std::int64_t jan1 = daysFrom(weekYear, 1, 1);
    int jan1Weekday = static_cast<int>(floorMod(jan1 + 4, 7)) + 1;
    int relativeJan1 = (jan1Weekday - firstWeekday_ + 7) % 7;
    std::int64_t weekOneStart = jan1 - relativeJan1;
    if (7 - relativeJan1 < minimumDaysInFirstWeek_) weekOneStart += 7;
    int weekday = c.weekday.value_or(firstWeekday_);
    day = weekOneStart + (c.weekOfYear.value_or(1) - 1) * 7LL + (weekday - firstWeekday_ + 7) % 7;
  }
  Ms local = day * kDay + c.hour.value_or(0) * kHour + c.minute.value_or(0) * kMinute +
             c.second.value_or(0) * kSecond;
  Date d = Moment::date(momentOf(zone_, local, Skipped::last, Repeated::first));
  if (c.nanosecond) d = d.addingTimeInterval(*c.nanosecond / 1e9);
  return d;
}

std::optional<Date> Calendar::date(CalendarComponent c, int value, Date to) const {
  if (c == CalendarComponent::nanosecond) return to.addingTimeInterval(value / 1e9);
  Moment m(to);
  return Moment::date(adding(zone_, c, value, m.ms), m.fraction);
}

std::optional<Date> Calendar::date(const DateComponents& byAdding, Date to) const {
  Date d = to;
  for (CalendarComponent c : kAllComponents) {
    auto v = byAdding.value(c);
    if (!v || *v == 0) continue;
    auto next = date(c, *v, d);
    if (!next) return std::nullopt;
    d = *next;
  }
  return d;
}

std::optional<Date> Calendar::date(int hour, int minute, int second, Date of, MatchingPolicy policy,
                                   RepeatedTimePolicy repeated) const {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  Skipped skipped = Skipped::last;
  if (policy == MatchingPolicy::nextTime) skipped = Skipped::nextValid;
  if (policy == MatchingPolicy::previousTimePreservingSmallerComponents) skipped = Skipped::first;
  Fields f = fieldsOf(zone_, Moment(of).ms);
  Ms local = wallTimeOf(f.year, f.month, f.day, hour * kHour + minute * kMinute + second * kSecond);
  if (policy == MatchingPolicy::strict &&
      zone_.wallTime(floorDiv(local, kSecond)).kind == TimeZone::WallTime::Kind::skipped) {
    return std::nullopt;
  }
  return Moment::date(momentOf(zone_, local, skipped, repeated));
}

Date Calendar::startOfDay(Date date) const {
  Fields f = fieldsOf(zone_, Moment(date).ms);
  return Moment::date(
      momentOf(zone_, wallTimeOf(f.year, f.month, f.day, 0), Skipped::nextValid, Repeated::first));
}

Date Calendar::startOfDay(Date date, int days) const {
  Fields f = fieldsOf(zone_, Moment(date).ms);
  return Moment::date(momentOf(zone_, wallTimeOf(f.year, f.month, f.day + days, 0),
                               Skipped::nextValid, Repeated::first));
}

std::vector<Date> Calendar::startsOfDays(Date date, int count) const {
  Fields f = fieldsOf(zone_, Moment(date).ms);
  std::vector<Date> starts;
  starts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    starts.push_back(Moment::date(momentOf(zone_, wallTimeOf(f.year, f.month, f.day + i, 0),
                                           Skipped::nextValid, Repeated::first)));
  }
  return starts;
}

std::optional<DateInterval> Calendar::dateInterval(CalendarComponent c, Date date) const {
  Fields f = fieldsOf(zone_, Moment(date).ms);
  // Periods of days begin at their first day's first moment, even where midnight is skipped.
  auto dayStart = [&](std::int64_t year, std::int64_t month, std::int64_t day) {
    return momentOf(zone_, wallTimeOf(year, month, day, 0), Skipped::nextValid, Repeated::first);
  };
  auto within = [&](Ms unit) {
    Ms local = f.local - floorMod(f.msOfDay, unit);
    Ms start = momentOf(zone_, local, Skipped::nextValid, Repeated::first);
    return DateInterval{Moment::date(start), static_cast<double>(unit) / 1000.0};
  };
  Ms start, end;
  switch (c) {
    case CalendarComponent::era:
    case CalendarComponent::nanosecond:
    case CalendarComponent::weekdayOrdinal:
      return std::nullopt;
    case CalendarComponent::year:
    case CalendarComponent::yearForWeekOfYear:
      start = dayStart(f.year, 1, 1);
      end = dayStart(f.year + 1, 1, 1);
      break;
    case CalendarComponent::month:
      start = dayStart(f.year, f.month, 1);
      end = dayStart(f.year, f.month + 1, 1);
      break;
    case CalendarComponent::weekOfMonth:
    case CalendarComponent::weekOfYear: {
      int back = (f.weekday - firstWeekday_ + 7) % 7;
      start = dayStart(f.year, f.month, f.day - back);
      end = dayStart(f.year, f.month, f.day - back + 7);
      break;
    }
    case CalendarComponent::day:
    case CalendarComponent::weekday:
      start = dayStart(f.year, f.month, f.day);
      end = dayStart(f.year, f.month, f.day + 1);
      break;
    case CalendarComponent::hour:
      return within(kHour);
    case CalendarComponent::minute:
      return within(kMinute);
    case CalendarComponent::second:
      return within(kSecond);
    default:
      return std::nullopt;
  }
  return DateInterval{Moment::date(start), static_cast<double>(end - start) / 1000.0};
}

std::optional<std::pair<int, int>> Calendar::range(CalendarComponent smaller,
                                                   CalendarComponent larger, Date date) const {
  using C = CalendarComponent;
  Fields f = fieldsOf(zone_, Moment(date).ms);
  if (smaller == C::day && larger == C::month)
    return std::make_pair(1, daysInMonth(f.year, f.month) + 1);
  if (smaller == C::day && larger == C::year) return std::make_pair(1, daysInYear(f.year) + 1);
  if (smaller == C::month && larger == C::year) return std::make_pair(1, 13);
  if (smaller == C::hour && larger == C::day) return std::make_pair(0, 24);
  if (smaller == C::weekday && (larger == C::weekOfYear || larger == C::weekOfMonth)) {
    return std::make_pair(1, 8);
  }
  return std::nullopt;
}

bool Calendar::isDate(Date a, Date inSameDayAs) const {
  // The same era, year, month and day on the zone's clock: a proleptic year holds the era.
  Fields x = fieldsOf(zone_, Moment(a).ms), y = fieldsOf(zone_, Moment(inSameDayAs).ms);
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool Calendar::isDateInToday(Date date) const { return isDate(date, Clock::now()); }

bool Calendar::isDateInTomorrow(Date date) const {
  auto tomorrow = this->date(CalendarComponent::day, 1, startOfDay(Clock::now()));
  return tomorrow && isDate(date, *tomorrow);
}

bool Calendar::isDateInYesterday(Date date) const {
  // The day that ends where today begins. A date the zone skipped has no moments (Apia had no
  // 2011-12-30), so the day before is the last one that had them, and never today itself.
  return isDate(date, startOfDay(Clock::now()).addingTimeInterval(-1));
}

}  // namespace platform::foundation
