/*
 * Turns numbers and dates into display texts. The functions taking seconds as a double first pass
 * them through wholeSeconds, so their arithmetic is on integers. Date texts either go through
 * formatted, which lets the locale arrange the fields, or, for ranges, join such pieces after
 * comparing calendar components. No state is kept between calls.
 */
#include "app/ui/duration_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

namespace {

template <class... Args>
std::string printf(const char* format, Args... args) {
  // Longer output would be cut off here. The longest duration text, with 16 digits of hours, fits
  // easily.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// The date written with the locale's arrangement of the template's fields.
std::string formatted(Date date, const char* fields) {
  // The template names only which fields appear; their order and punctuation come from the
  // formatter's locale.
  DateFormatter formatter;
  formatter.dateFormat = DateFormatter::dateFormatFromTemplate(fields, formatter.locale);
  return formatter.string(date);
}

}  // namespace

std::int64_t wholeSeconds(double seconds) {
  // This has to come first: every comparison with not-a-number is false, so it would slip past
  // both limits into the cast.
  if (std::isnan(seconds)) return 0;
  // 2^63 is the first double beyond the 64-bit range; every smaller magnitude converts.
  constexpr double limit = 9223372036854775808.0;
  if (seconds >= limit) return std::numeric_limits<std::int64_t>::max();
  if (seconds <= -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(seconds));
}

std::string formatDurationMinutes(std::int64_t minutes) {
  if (minutes > 59) {
    const std::int64_t h = minutes / 60, m = minutes % 60;
    if (m == 0) return std::to_string(h) + "h";
    return std::to_string(h) + "h " + std::to_string(m) + "m";
  }
  return std::to_string(minutes) + " min";
}

std::string formatClockTime(double seconds) {
  std::int64_t s = wholeSeconds(seconds);
  if (s < 0) s = 0;
  // Hours are not reduced modulo 24, so 90061 seconds reads "25:01:01".
  return printf("%02" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, (s / 60) % 60, s % 60);
}

std::string formatShortDuration(double seconds) {
  // Written as a negation so that not-a-number also ends here, along with zero and negative
  // values.
  if (!(seconds > 0)) return "0m";
  const std::int64_t s = wholeSeconds(seconds);
  // Minutes are cut, not rounded: 59 seconds gives "0m" and 7199 seconds gives "1h".
  if (s < 3600) return std::to_string((s % 3600) / 60) + "m";
  return std::to_string(s / 3600) + "h";
}

std::string formatDurationHMS(double seconds) {
  // r is the part beyond full hours: 3725 seconds gives r = 125, so "1h 2m 5s".
  const std::int64_t s = wholeSeconds(seconds), r = s % 3600;
  if (s < 3600 && r < 60) return printf("%" PRId64 "s", s % 60);
  if (s < 3600) return printf("%" PRId64 "m %" PRId64 "s", r / 60, s % 60);
  return printf("%" PRId64 "h %" PRId64 "m %" PRId64 "s", s / 3600, r / 60, s % 60);
}

std::string formatDuration(double seconds) {
  if (!(seconds > 0)) return "0m";
  const std::int64_t s = wholeSeconds(seconds), m = (s % 3600) / 60;
  if (s < 3600) return std::to_string(m) + "m";
  return std::to_string(s / 3600) + "h " + std::to_string(m) + "m";
}

std::string formatDayLabel(Date date) { return formatted(date, "EEEEMMMd"); }

std::string formatWeekRange(Date start, Date end) {
  const Calendar calendar = Calendar::current();
  const int startMonth = calendar.component(CalendarComponent::month, start);
  const int endMonth = calendar.component(CalendarComponent::month, end);
  const int startYear = calendar.component(CalendarComponent::year, start);
  const int endYear = calendar.component(CalendarComponent::year, end);
  // Years are compared before months, since a range from one December to the next has equal
  // months. Within one year only the end carries the year.
  if (startYear != endYear) return formatted(start, "MMMdy") + " - " + formatted(end, "MMMdy");
  if (startMonth != endMonth) return formatted(start, "MMMd") + " - " + formatted(end, "MMMdy");
  // Within one month the name is written once, and the day numbers are joined by hand rather than
  // arranged by the locale.
  return formatted(start, "MMM") + " " +
         std::to_string(calendar.component(CalendarComponent::day, start)) + " - " +
         std::to_string(calendar.component(CalendarComponent::day, end));
}

std::string formatMonthRange(Date start, Date end) {
  const Calendar calendar = Calendar::current();
  if (calendar.component(CalendarComponent::year, start) ==
      calendar.component(CalendarComponent::year, end))
    return formatted(start, "MMM") + " - " + formatted(end, "MMM");
  return formatted(start, "MMMy") + " - " + formatted(end, "MMMy");
}

std::string formatRelativeDay(Date date) {
  const Calendar calendar = Calendar::current();
  if (calendar.isDateInToday(date)) return "Today";
  if (calendar.isDateInYesterday(date)) return "Yesterday";
  DateFormatter formatter;
  formatter.dateStyle = DateFormatter::Style::mediumStyle;
  return formatter.string(date);
}

std::string selectionItemCountText(const platform::screentime::FamilyActivitySelection& selection) {
  // The three token sets are simply added, so an app and a category chosen together count as two.
  const std::size_t count = selection.categoryTokens.size() + selection.applicationTokens.size() +
                            selection.webDomainTokens.size();
  return std::to_string(count) + " items";
}

}  // namespace murvi
