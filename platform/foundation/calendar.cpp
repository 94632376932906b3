#include "platform/foundation/calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "platform/foundation/clock.h"

namespace platform::foundation {

namespace {

using IcuCalendar = std::unique_ptr<icu::Calendar>;

double toUDate(Date d) { return d.timeIntervalSince1970() * 1000.0; }
Date fromUDate(double ms) { return Date::fromTimeIntervalSince1970(ms / 1000.0); }

UCalendarDateFields fieldOf(CalendarComponent c) {
  switch (c) {
    case CalendarComponent::era:
      return UCAL_ERA;
    case CalendarComponent::year:
      return UCAL_YEAR;
    case CalendarComponent::month:
      return UCAL_MONTH;
    case CalendarComponent::day:
      return UCAL_DATE;
    case CalendarComponent::hour:
      return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute:
      return UCAL_MINUTE;
    case CalendarComponent::second:
      return UCAL_SECOND;
    case CalendarComponent::nanosecond:
      return UCAL_MILLISECOND;
    case CalendarComponent::weekday:
      return UCAL_DAY_OF_WEEK;
    case CalendarComponent::weekdayOrdinal:
      return UCAL_DAY_OF_WEEK_IN_MONTH;
    case CalendarComponent::weekOfMonth:
      return UCAL_WEEK_OF_MONTH;
    case CalendarComponent::weekOfYear:
      return UCAL_WEEK_OF_YEAR;
    case CalendarComponent::yearForWeekOfYear:
      return UCAL_YEAR_WOY;
  }
  return UCAL_DATE;
}

int firstWeekdayOf(const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(icu::Locale(locale.identifier().c_str()), status);
  return U_SUCCESS(status) ? static_cast<int>(cal.getFirstDayOfWeek()) : 1;
}

int minimumDaysOf(const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(icu::Locale(locale.identifier().c_str()), status);
  return U_SUCCESS(status) ? cal.getMinimalDaysInFirstWeek() : 1;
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

}  // namespace

// The ICU calendar for one operation, set to a date. ICU keeps no fraction of a millisecond
// through field arithmetic, so it is carried beside it.
struct CalendarOperation {
  IcuCalendar cal;
  double fraction = 0;  // milliseconds below the whole millisecond

  CalendarOperation(const Calendar& c, Date at) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone =
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(c.timeZone().identifier()));
    cal = std::make_unique<icu::GregorianCalendar>(
        zone, icu::Locale(c.locale().identifier().c_str()), status);
    cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(c.firstWeekday()));
    cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(c.minimumDaysInFirstWeek()));
    // Days and weeks move forward by the gap when they land in a skipped hour and pick the
    // first of a repeated hour, as the platform's calendar does.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    double ms = toUDate(at);
    double whole = std::floor(ms);
    fraction = ms - whole;
    cal->setTime(whole, status);
  }

  int get(UCalendarDateFields f) const {
    UErrorCode status = U_ZERO_ERROR;
    return cal->get(f, status);
  }
  std::optional<Date> time(bool keepFraction = true) const {
    UErrorCode status = U_ZERO_ERROR;
    double ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(ms + (keepFraction ? fraction : 0));
  }
  void truncateBelow(UCalendarDateFields f) {
    // Field order from the hour down; each field below `f` is set to its start.
    constexpr UCalendarDateFields kOrder[] = {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND,
                                              UCAL_MILLISECOND};
    bool below = f == UCAL_DATE;
    for (auto field : kOrder) {
      if (below) cal->set(field, 0);
      if (field == f) below = true;
    }
    fraction = 0;
  }
};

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
      firstWeekday_(firstWeekdayOf(locale_)),
      minimumDaysInFirstWeek_(minimumDaysOf(locale_)) {}

int Calendar::component(CalendarComponent c, Date date) const {
  CalendarOperation op(*this, date);
  switch (c) {
    case CalendarComponent::month:
      return op.get(UCAL_MONTH) + 1;
    case CalendarComponent::nanosecond:
      return static_cast<int>(std::lround((op.get(UCAL_MILLISECOND) + op.fraction) * 1e6));
    default:
      return op.get(fieldOf(c));
  }
}

DateComponents Calendar::dateComponents(const std::set<CalendarComponent>& components,
                                        Date date) const {
  CalendarOperation op(*this, date);
  DateComponents out;
  for (CalendarComponent c : components) {
    int v;
    if (c == CalendarComponent::month) {
      v = op.get(UCAL_MONTH) + 1;
    } else if (c == CalendarComponent::nanosecond) {
      v = static_cast<int>(std::lround((op.get(UCAL_MILLISECOND) + op.fraction) * 1e6));
    } else {
      v = op.get(fieldOf(c));
    }
    out.setValue(c, v);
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
  CalendarOperation op(*this, from);
  UErrorCode status = U_ZERO_ERROR;
  double target = std::floor(toUDate(to));
  DateComponents out;
  // Largest first, each one consuming what it covers.
  for (CalendarComponent c : kAllComponents) {
    if (!components.count(c) || c == CalendarComponent::nanosecond) continue;
    UCalendarDateFields f = fieldOf(c);
    if (c == CalendarComponent::weekOfMonth || c == CalendarComponent::weekOfYear) {
      f = UCAL_WEEK_OF_YEAR;
    } else if (c == CalendarComponent::weekday || c == CalendarComponent::weekdayOrdinal ||
               c == CalendarComponent::yearForWeekOfYear) {
      continue;
    }
    out.setValue(c, op.cal->fieldDifference(target, f, status));
  }
  if (components.count(CalendarComponent::nanosecond)) {
    double rest = toUDate(to) - op.cal->getTime(status) - op.fraction;
    out.nanosecond = static_cast<int>(std::lround(rest * 1e6));
  }
  if (U_FAILURE(status)) return DateComponents{};
  return out;
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
  CalendarOperation op(*this, Date());
  op.cal->clear();
  op.fraction = 0;
  // Week-based fields first, so that a full year-month-day, set after them, wins.
  if (c.yearForWeekOfYear) op.cal->set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
  if (c.weekOfYear) op.cal->set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
  if (c.weekOfMonth) op.cal->set(UCAL_WEEK_OF_MONTH, *c.weekOfMonth);
  if (c.weekdayOrdinal) op.cal->set(UCAL_DAY_OF_WEEK_IN_MONTH, *c.weekdayOrdinal);
  if (c.weekday) op.cal->set(UCAL_DAY_OF_WEEK, *c.weekday);
  if (c.era) op.cal->set(UCAL_ERA, *c.era);
  if (c.year) op.cal->set(UCAL_YEAR, *c.year);
  if (c.month) op.cal->set(UCAL_MONTH, *c.month - 1);
  if (c.day) op.cal->set(UCAL_DATE, *c.day);
  op.cal->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
  op.cal->set(UCAL_MINUTE, c.minute.value_or(0));
  op.cal->set(UCAL_SECOND, c.second.value_or(0));
  op.cal->set(UCAL_MILLISECOND, 0);
  auto d = op.time(false);
  if (d && c.nanosecond) *d = d->addingTimeInterval(*c.nanosecond / 1e9);
  return d;
}

std::optional<Date> Calendar::date(CalendarComponent c, int value, Date to) const {
  if (c == CalendarComponent::nanosecond) return to.addingTimeInterval(value / 1e9);
  CalendarOperation op(*this, to);
  UErrorCode status = U_ZERO_ERROR;
  UCalendarDateFields f = fieldOf(c);
  if (c == CalendarComponent::weekday || c == CalendarComponent::weekdayOrdinal) {
    f = c == CalendarComponent::weekday ? UCAL_DATE : UCAL_WEEK_OF_YEAR;
  } else if (c == CalendarComponent::weekOfMonth) {
    f = UCAL_WEEK_OF_YEAR;
  } else if (c == CalendarComponent::yearForWeekOfYear) {
    f = UCAL_YEAR;
  }
  op.cal->add(f, value, status);
  if (U_FAILURE(status)) return std::nullopt;
  return op.time();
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
  CalendarOperation op(*this, of);
  switch (policy) {
    case MatchingPolicy::nextTime:
      op.cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
      break;
    case MatchingPolicy::nextTimePreservingSmallerComponents:
    case MatchingPolicy::strict:
      op.cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
      break;
    case MatchingPolicy::previousTimePreservingSmallerComponents:
      op.cal->setSkippedWallTimeOption(UCAL_WALLTIME_FIRST);
      break;
  }
  op.cal->setRepeatedWallTimeOption(repeated == RepeatedTimePolicy::first ? UCAL_WALLTIME_FIRST
                                                                          : UCAL_WALLTIME_LAST);
  op.cal->set(UCAL_HOUR_OF_DAY, hour);
  op.cal->set(UCAL_MINUTE, minute);
  op.cal->set(UCAL_SECOND, second);
  op.cal->set(UCAL_MILLISECOND, 0);
  op.fraction = 0;
  auto d = op.time(false);
  if (d && policy == MatchingPolicy::strict) {
    auto got = dateComponents({CalendarComponent::hour, CalendarComponent::minute}, *d);
    if (got.hour != hour || got.minute != minute) return std::nullopt;
  }
  return d;
}

Date Calendar::startOfDay(Date date) const {
  CalendarOperation op(*this, date);
  op.cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  op.truncateBelow(UCAL_DATE);
  return op.time(false).value_or(date);
}

std::optional<DateInterval> Calendar::dateInterval(CalendarComponent c, Date date) const {
  CalendarOperation op(*this, date);
  op.cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  UErrorCode status = U_ZERO_ERROR;
  UCalendarDateFields step = UCAL_DATE;
  switch (c) {
    case CalendarComponent::era:
    case CalendarComponent::nanosecond:
    case CalendarComponent::weekdayOrdinal:
      return std::nullopt;
    case CalendarComponent::year:
    case CalendarComponent::yearForWeekOfYear:
      op.cal->set(UCAL_MONTH, 0);
      op.cal->set(UCAL_DATE, 1);
      op.truncateBelow(UCAL_DATE);
      step = UCAL_YEAR;
      break;
    case CalendarComponent::month:
      op.cal->set(UCAL_DATE, 1);
      op.truncateBelow(UCAL_DATE);
      step = UCAL_MONTH;
      break;
    case CalendarComponent::weekOfMonth:
    case CalendarComponent::weekOfYear: {
      int back = (op.get(UCAL_DAY_OF_WEEK) - firstWeekday_ + 7) % 7;
      op.cal->add(UCAL_DATE, -back, status);
      op.truncateBelow(UCAL_DATE);
      step = UCAL_WEEK_OF_YEAR;
      break;
    }
    case CalendarComponent::day:
    case CalendarComponent::weekday:
      op.truncateBelow(UCAL_DATE);
      step = UCAL_DATE;
      break;
    case CalendarComponent::hour:
      op.truncateBelow(UCAL_HOUR_OF_DAY);
      step = UCAL_HOUR_OF_DAY;
      break;
    case CalendarComponent::minute:
      op.truncateBelow(UCAL_MINUTE);
      step = UCAL_MINUTE;
      break;
    case CalendarComponent::second:
      op.truncateBelow(UCAL_SECOND);
      step = UCAL_SECOND;
      break;
  }
  auto start = op.time(false);
  op.cal->add(step, 1, status);
  if (step == UCAL_DATE || step == UCAL_WEEK_OF_YEAR || step == UCAL_MONTH || step == UCAL_YEAR) {
    op.truncateBelow(UCAL_DATE);  // the next period also starts at its day's first moment
  }
  auto end = op.time(false);
  if (!start || !end || U_FAILURE(status)) return std::nullopt;
  return DateInterval{*start, end->timeIntervalSince(*start)};
}

std::optional<std::pair<int, int>> Calendar::range(CalendarComponent smaller,
                                                   CalendarComponent larger, Date date) const {
  CalendarOperation op(*this, date);
  UErrorCode status = U_ZERO_ERROR;
  UCalendarDateFields f;
  int shift = 0;
  using C = CalendarComponent;
  if (smaller == C::day && larger == C::month) {
    f = UCAL_DATE;
  } else if (smaller == C::day && larger == C::year) {
    f = UCAL_DAY_OF_YEAR;
  } else if (smaller == C::month && larger == C::year) {
    f = UCAL_MONTH;
    shift = 1;
  } else if (smaller == C::hour && larger == C::day) {
    f = UCAL_HOUR_OF_DAY;
  } else if (smaller == C::weekday && (larger == C::weekOfYear || larger == C::weekOfMonth)) {
    f = UCAL_DAY_OF_WEEK;
  } else {
    return std::nullopt;
  }
  int lo = op.cal->getActualMinimum(f, status) + shift;
  int hi = op.cal->getActualMaximum(f, status) + shift;
  if (U_FAILURE(status)) return std::nullopt;
  return std::make_pair(lo, hi + 1);
}

bool Calendar::isDate(Date a, Date inSameDayAs) const {
  std::set<CalendarComponent> day{CalendarComponent::era, CalendarComponent::year,
                                  CalendarComponent::month, CalendarComponent::day};
  return dateComponents(day, a) == dateComponents(day, inSameDayAs);
}

bool Calendar::isDateInToday(Date date) const { return isDate(date, Clock::now()); }

bool Calendar::isDateInTomorrow(Date date) const {
  auto tomorrow = this->date(CalendarComponent::day, 1, startOfDay(Clock::now()));
  return tomorrow && isDate(date, *tomorrow);
}

bool Calendar::isDateInYesterday(Date date) const {
  auto yesterday = this->date(CalendarComponent::day, -1, startOfDay(Clock::now()));
  return yesterday && isDate(date, *yesterday);
}

}  // namespace platform::foundation
