#pragma once
// Dates and durations as text, on ICU with the device's locale and time zone: by pattern
// ("EEEE, MMM d 'at' h:mm a") or by style, ISO 8601 timestamps, relative phrases
// ("in 5 minutes", "2 hr. ago", "Today at 9:41 AM") measured from the device clock's now,
// and timer and duration texts ("1:05:03", "1h 5m").
// Wall times and offsets come from the system's zone database, as the calendar's do; ICU only
// spells them (names of months and days, the locale's patterns).
// Time texts use an ordinary space before AM/PM (ICU's data has a narrow no-break space),
// so that interface texts compare and read the same everywhere.
// The ICU formatters behind these are built once per pattern or style, locale, zone and offset and
// kept by the thread that built them, so formatting many dates in a frame costs little.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace platform::foundation {

class DateFormatter {
 public:
  enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

  // Uses the current locale and time zone at the time of creation.
  DateFormatter();

  // An ICU date pattern; when set, the styles are not used.
  std::string dateFormat;
  Style dateStyle = Style::none;
  Style timeStyle = Style::none;
  // With a date style: "Yesterday", "Today" and "Tomorrow" (relative to the device clock)
  // in place of the date.
  bool doesRelativeDateFormatting = false;
  Locale locale;
  TimeZone timeZone;

  std::string string(Date date) const;
  // Parses text written in the formatter's pattern or styles; nullopt when it does not match.
  std::optional<Date> date(std::string_view text) const;

  static std::string localizedString(Date date, Style dateStyle, Style timeStyle);

  // The locale's pattern for a set of fields given as a template ("EEEEMMMd" gives
  // "EEEE, MMM d" in English): order, punctuation and words follow the locale, as the
  // platform's date format styles do.
  static std::string dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale);
};

// Internet date and time (RFC 3339): "2026-03-14T09:41:00.000Z", "2026-03-14T05:41:00.000-04:00".
struct ISO8601DateFormatter {
  static std::string string(Date date, const TimeZone& zone = TimeZone::gmt(),
                            bool fractionalSeconds = true);
  // Accepts the text with or without fractional seconds; nullopt otherwise.
  static std::optional<Date> date(std::string_view text);
};

class RelativeDateTimeFormatter {
 public:
  enum class UnitsStyle { full, shortStyle, abbreviated };  // "5 minutes", "5 min.", "5m"
  enum class DateTimeStyle { numeric, named };              // "in 1 day" or "tomorrow"
  enum class Context { standalone, beginningOfSentence };

  RelativeDateTimeFormatter();

  UnitsStyle unitsStyle = UnitsStyle::full;
  DateTimeStyle dateTimeStyle = DateTimeStyle::numeric;
  Context formattingContext = Context::standalone;
  Locale locale;
  Calendar calendar;

  // Phrased in the largest calendar unit that differs (years, months, weeks, days, hours,
  // minutes, seconds), counted in whole units.
  std::string localizedString(Date date, Date relativeTo) const;
  std::string localizedString(Date date) const;  // relative to the device clock's now
  std::string localizedString(double timeInterval) const;
};

// Durations as timers and summaries show them.
struct DurationFormatter {
  // "1:05:03" from an hour on, "5:03" below; with padLeading "01:05:03" and "05:03".
  // Whole seconds, rounded down; negative durations are written with a leading "-".
  static std::string positional(double seconds, bool padLeading = false);
  // Hours and minutes with zero units left out ("1h 5m", "2h", "45m", "0m"); with
  // includeSeconds the seconds too ("1h 5s", "0s"). Whole units, rounded down.
  static std::string abbreviated(double seconds, bool includeSeconds = false);
};

}  // namespace platform::foundation
