/*
 * Turns moments into text and text into moments through ICU formatters looked up in per-thread
 * caches. To format, the zone is asked for its offset at that moment, a formatter fixed at that
 * offset is fetched, and formatWith brings its output to UTF-8. DateFormatter parses with strict
 * formatters and may read the text more than once, because the right offset is known only after a
 * first reading. A pointer taken from a cache stays the cache's property and can die at a later
 * lookup there, so callers use it at once and don't keep it.
 */
#include "platform/foundation/date_formatter.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ures.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform::foundation {

namespace {

// UDate counts milliseconds from 1970, so 1.5 seconds becomes 1500; the parsing code divides by
// 1000 on the way back.
double toUDate(Date d) { return d.timeIntervalSince1970() * 1000.0; }

// Each replacement puts one byte where three stood, and a space can't be part of another match, so
// the loop ends when no such sequence is left.
std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  // U+202F (narrow no-break space) becomes an ordinary space.
  for (size_t pos; (pos = out.find("\xE2\x80\xAF")) != std::string::npos;) out.replace(pos, 3, " ");
  return out;
}

icu::Locale icuLocale(const Locale& l) { return icu::Locale(l.identifier().c_str()); }

// ICU's built-in zone data lags the system's zone database by years, and the two must never
// disagree on a wall time. So ICU only spells: it is given the offset in force at the moment
// being formatted, taken from the system's database, as a fixed zone that keeps the zone's
// identifier for names.
icu::TimeZone* icuZone(const TimeZone& z, int offsetSeconds) {
  // The caller owns the result; cachedDateFormat hands it on to adoptTimeZone. ICU wants
  // milliseconds here: an offset of -14400 seconds, four hours behind GMT, is passed as -14400000.
  return new icu::SimpleTimeZone(offsetSeconds * 1000,
                                 icu::UnicodeString::fromUTF8(z.identifier()));
}

// Building an ICU formatter loads locale data and costs far more than formatting with it, while
// a screen formats hundreds of dates with a handful of patterns. Each thread keeps what it
// built, keyed by everything it was built from (pattern or style, locale, zone), because an ICU
// formatter must not format on two threads at once. A change of the current locale or zone
// drops the lot: the old entries would only be dead weight.
template <class T>
class Cache {
 public:
  // Returns the entry for the key and calls make only when there is none. The pointer holds until
  // a later get on this same cache empties it, for a new generation or at the limit.
  template <class Make>
  T* get(const std::string& key, Make&& make) {
    // One sum stands for both counters. As long as they only grow, a change to either one moves
    // it, and the next get then starts with an empty map.
    const std::uint64_t generation = Locale::currentChangeCount() + TimeZone::currentChangeCount();
    if (generation != generation_) {
      entries_.clear();
      generation_ = generation;
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      // The check comes before the insertion, so the new entry survives the clearing: with 64
      // entries held, a 65th key drops them and is then the only one.
      if (entries_.size() >= kLimit) entries_.clear();
      // A null from make is stored like any other result, so a pattern that ICU refused is not
      // built again on each call; callers must test for null.
      it = entries_.emplace(key, make()).first;
    }
    return it->second.get();
  }

 private:
  // Patterns can come from anywhere; past this many the cache starts again.
  static constexpr std::size_t kLimit = 64;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, std::unique_ptr<T>> entries_;
};

// Each part with its length in front, so that no two lists of parts give the same key.
std::string cacheKey(std::initializer_list<std::string_view> parts) {
  // The parts "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc"; plain joining would
  // give "abc" for both.
  std::string key;
  for (std::string_view part : parts) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  return key;
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style s) {
  switch (s) {
    case DateFormatter::Style::none:
      return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle:
      return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle:
      return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
      return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// The enumerator's number as text, for cache keys alone. It need not stay the same between builds,
// since the caches live in memory.
std::string styleName(DateFormatter::Style s) { return std::to_string(static_cast<int>(s)); }

// A formatter of the thread's cache, with its zone set at `offset` seconds from GMT; null when
// ICU refused the pattern. `lenient` false gives a formatter for strict parsing, kept apart
// from those that format.
template <class Make>
icu::DateFormat* cachedDateFormat(std::string_view kind, std::string_view what,
                                  const Locale& locale, const TimeZone& zone, int offset,
                                  Make&& make, bool lenient = true) {
  // A thread_local in a function template exists once per instantiation. The lambdas of
  // patternFormat and styleFormat have different types, so each has its own cache with its own
  // limit.
  thread_local Cache<icu::DateFormat> cache;
  // The offset belongs in the key because the zone is fixed when the formatter is built: a zone
  // that is at -18000 in winter and -14400 in summer gets two entries for one pattern. Leniency is
  // set at the same time and has to be in the key as well.
  const std::string key = cacheKey({kind, what, locale.identifier(), zone.identifier(),
                                    std::to_string(offset), lenient ? "l" : "s"});
  return cache.get(key, [&] {
    std::unique_ptr<icu::DateFormat> format = make();
    // Zone and leniency are set once, before the formatter enters the cache. Nothing changes them
    // afterwards, so a cached formatter always fits its key.
    if (format) {
      format->adoptTimeZone(icuZone(zone, offset));
      format->setLenient(lenient);
    }
    return format;
  });
}

icu::DateFormat* patternFormat(const std::string& pattern, const Locale& locale,
                               const TimeZone& zone, int offset, bool lenient = true) {
  return cachedDateFormat(
      "pattern", pattern, locale, zone, offset,
      [&]() -> std::unique_ptr<icu::DateFormat> {
        // ICU reports a bad pattern through the status and doesn't throw. The half-made formatter
        // is freed here, and the null goes through the cache to the caller.
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                              icuLocale(locale), status);
        if (U_FAILURE(status)) return nullptr;
        return format;
      },
      lenient);
}

// A date style, a time style or both ("none" leaves that part out).
icu::DateFormat* styleFormat(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                             const Locale& locale, const TimeZone& zone, int offset,
                             bool lenient = true) {
  // The two style numbers form one key part: a short date without a time is "1,0", a short time
  // without a date "0,1".
  return cachedDateFormat(
      "styles", styleName(dateStyle) + "," + styleName(timeStyle), locale, zone, offset,
      [&] {
        return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
            icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(locale)));
      },
      lenient);
}

// A null formatter gives an empty string, so a pattern that ICU refuses shows up as empty text and
// not as an error.
std::string formatWith(icu::DateFormat* format, Date date) {
  if (!format) return {};
  icu::UnicodeString out;
  format->format(toUDate(date), out);
  return utf8(out);
}

// The locale's pattern that joins a date and a time ("{1} 'at' {0}" in English).
std::string readJoiningPattern(const Locale& locale, DateFormatter::Style dateStyle) {
  // The resource lists its patterns from full (0) through long and medium to short (3), the
  // reverse of the order in Style, hence the explicit mapping.
  int index = 3;
  switch (dateStyle) {
    case DateFormatter::Style::fullStyle:
      index = 0;
      break;
    case DateFormatter::Style::longStyle:
      index = 1;
      break;
    case DateFormatter::Style::mediumStyle:
      index = 2;
      break;
    default:
      index = 3;
      break;
  }
  // The platform joins an abbreviated English date and a time with "at" as well
  // ("Mar 14, 2026 at 9:41 AM"), where CLDR's medium form has a comma.
  if (locale.identifier().rfind("en", 0) == 0 && index == 2) index = 1;
  // This pattern stands if any lookup below fails. The ICU calls share one status and do nothing
  // once it holds an error, so a single test after the last of them is enough.
  std::string pattern = "{1}, {0}";
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(nullptr, locale.identifier().c_str(), &status);
  UResourceBundle* calendar = ures_getByKey(bundle, "calendar", nullptr, &status);
  UResourceBundle* gregorian = ures_getByKey(calendar, "gregorian", nullptr, &status);
  UResourceBundle* patterns = ures_getByKey(gregorian, "DateTimePatterns%atTime", nullptr, &status);
  if (U_SUCCESS(status) && ures_getSize(patterns) > index) {
    int32_t length = 0;
    const UChar* text = ures_getStringByIndex(patterns, index, &length, &status);
    // The text belongs to the bundle, so it is copied into the pattern before the bundles are
    // closed below.
    if (U_SUCCESS(status)) pattern = utf8(icu::UnicodeString(text, length));
  }
  ures_close(patterns);
  ures_close(gregorian);
  ures_close(calendar);
  ures_close(bundle);
  return pattern;
}

// Returns a copy, so the caller's pattern outlives any clearing of the cache. The dereference
// needs no null test because make gives a string in every case.
std::string joiningPattern(const Locale& locale, DateFormatter::Style dateStyle) {
  thread_local Cache<std::string> cache;
  return *cache.get(cacheKey({locale.identifier(), styleName(dateStyle)}), [&] {
    return std::make_unique<std::string>(readJoiningPattern(locale, dateStyle));
  });
}

// Fills "{1}" with the date and "{0}" with the time; quoted text is literal.
std::string join(const std::string& pattern, const std::string& date, const std::string& time) {
  // With "{1} 'at' {0}", the date "Mar 14, 2026" and the time "9:41 AM", the result is "Mar 14,
  // 2026 at 9:41 AM". Going byte by byte is fine for UTF-8, since the bytes of a longer character
  // never equal a quote or a brace.
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'') {
      // Two quotes in a row stand for one literal quote, inside quoted text and outside it, and
      // leave the quoted state as it was.
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
      out += pattern[i + 1] == '1' ? date : time;
      // Together with the loop's own step this passes the three bytes of the placeholder. The
      // inserted text goes straight to the output and is not scanned for quotes or braces.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

icu::RelativeDateTimeFormatter* relativeFormatter(const Locale& locale,
                                                  UDateRelativeDateTimeFormatterStyle style,
                                                  bool capitalized) {
  thread_local Cache<icu::RelativeDateTimeFormatter> cache;
  // Style and capitalization are fixed when ICU builds the formatter, so both are part of the key.
  const std::string key =
      cacheKey({locale.identifier(), std::to_string(style), capitalized ? "c" : ""});
  return cache.get(key, [&]() -> std::unique_ptr<icu::RelativeDateTimeFormatter> {
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::RelativeDateTimeFormatter>(
        icuLocale(locale), nullptr, style,
        capitalized ? UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE
                    : UDISPCTX_CAPITALIZATION_NONE,
        status);
    if (U_FAILURE(status)) return nullptr;
    return f;
  });
}

}  // namespace

DateFormatter::DateFormatter() : locale(Locale::current()), timeZone(TimeZone::current()) {}

// A pattern, if set, decides alone. Otherwise date and time are written separately and joined, so
// that a relative word can take the date's place while the time keeps its style.
std::string DateFormatter::string(Date date) const {
  UErrorCode status = U_ZERO_ERROR;
  // This is the offset at the date being written, not the present one: a January date shown in
  // July gets its winter time.
  const int offset = timeZone.secondsFromGMT(date);
  if (!dateFormat.empty()) {
    return formatWith(patternFormat(dateFormat, locale, timeZone, offset), date);
  }
  std::string dateText, timeText;
  if (dateStyle != Style::none) {
    std::optional<int> days;
    if (doesRelativeDateFormatting) {
      Calendar calendar(timeZone, locale);
      // Counts from the start of today to the start of the date's day, so the hour plays no part:
      // 23:59 yesterday gives -1 even at 00:01 today.
      days = calendar
                 .dateComponents({CalendarComponent::day}, calendar.startOfDay(Date::now()),
                                 calendar.startOfDay(date))
                 .day;
    }
    // The values -1, 0 and 1 become words such as "Yesterday", "Today" and "Tomorrow"; a date
    // further off falls back to the date style.
    if (days && *days >= -1 && *days <= 1) {
      if (auto f = relativeFormatter(locale, UDAT_STYLE_LONG, true)) {
        icu::UnicodeString out;
        f->format(*days, UDAT_REL_UNIT_DAY, out, status);
        dateText = utf8(out);
      }
    } else {
      dateText = formatWith(styleFormat(dateStyle, Style::none, locale, timeZone, offset), date);
    }
  }
  if (timeStyle != Style::none) {
    timeText = formatWith(styleFormat(Style::none, timeStyle, locale, timeZone, offset), date);
  }
  // A part that is left out must not leave its joining word behind, so the pattern is used only
  // when both texts exist. With both styles none the result is empty.
  if (dateText.empty()) return timeText;
  if (timeText.empty()) return dateText;
  return join(joiningPattern(locale, dateStyle), dateText, timeText);
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The offset depends on the moment being parsed: parse at a guess, then again at the offset
  // the result has, until the two agree (a wall time the clock skips never settles; the last
  // reading stands).
  int offset = 0;
  std::optional<Date> parsed;
  // For noon on a July day in a zone at -14400, the first pass reads 12:00 GMT and finds -14400;
  // the second reads 16:00 GMT, finds the same offset and stops. The bound ends the search when
  // two offsets keep alternating.
  for (int pass = 0; pass < 4; ++pass) {
    icu::DateFormat* format =
        !dateFormat.empty() ? patternFormat(dateFormat, locale, timeZone, offset, false)
                            : styleFormat(dateStyle, timeStyle, locale, timeZone, offset, false);
    if (!format) return std::nullopt;
    icu::ParsePosition position(0);
    UDate value = format->parse(input, position);
    // The whole input must be used up: a text that matches at first but has something left over is
    // refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    parsed = Date::fromTimeIntervalSince1970(value / 1000.0);
    const int actual = timeZone.secondsFromGMT(*parsed);
    if (actual == offset) break;
    offset = actual;
  }
  return parsed;
}

std::string DateFormatter::localizedString(Date date, Style dateStyle, Style timeStyle) {
  DateFormatter f;
  f.dateStyle = dateStyle;
  f.timeStyle = timeStyle;
  return f.string(date);
}

// Pattern generators are costly to build, so each thread keeps one per locale. If ICU fails, the
// template itself comes back as the pattern.
std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate,
                                                  const Locale& locale) {
  thread_local Cache<icu::DateTimePatternGenerator> generators;
  icu::DateTimePatternGenerator* generator =
      generators.get(locale.identifier(), [&]() -> std::unique_ptr<icu::DateTimePatternGenerator> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> made(
            icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
        if (U_FAILURE(status)) return nullptr;
        return made;
      });
  if (!generator) return std::string(dateTemplate);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString pattern = generator->getBestPattern(
      icu::UnicodeString::fromUTF8(
          icu::StringPiece(dateTemplate.data(), static_cast<int32_t>(dateTemplate.size()))),
      status);
  if (U_FAILURE(status)) return std::string(dateTemplate);
  std::string out;
  // Converted without utf8(), so a narrow no-break space stays in the pattern; formatWith replaces
  // it once the pattern is used.
  pattern.toUTF8String(out);
  return out;
}

namespace {
// The quoted T is literal, SSS writes three digits of fraction, and XXXXX writes "Z" at offset
// zero and a form like "-04:00" elsewhere.
constexpr const char* kInternetPattern = "yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX";
constexpr const char* kInternetPatternWithoutFraction = "yyyy-MM-dd'T'HH:mm:ssXXXXX";
// A fixed locale keeps these timestamps independent of the device's language and digits.
const Locale kPosixLocale("en_US_POSIX");
}  // namespace

std::string ISO8601DateFormatter::string(Date date, const TimeZone& zone, bool fractionalSeconds) {
  return formatWith(
      patternFormat(fractionalSeconds ? kInternetPattern : kInternetPatternWithoutFraction,
                    kPosixLocale, zone, zone.secondsFromGMT(date)),
      date);
}

// The text states its own offset, so one reading at GMT is enough, unlike in DateFormatter::date.
// "2026-03-14T09:41:00Z" fails the first pattern for want of a fraction and matches the second.
std::optional<Date> ISO8601DateFormatter::date(std::string_view text) {
  for (const char* pattern : {kInternetPattern, kInternetPatternWithoutFraction}) {
    icu::DateFormat* format = patternFormat(pattern, kPosixLocale, TimeZone::gmt(), 0, false);
    if (!format) continue;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate parsed = format->parse(input, position);
    if (position.getErrorIndex() < 0 && position.getIndex() == input.length()) {
      return Date::fromTimeIntervalSince1970(parsed / 1000.0);
    }
  }
  return std::nullopt;
}

RelativeDateTimeFormatter::RelativeDateTimeFormatter()
    : locale(Locale::current()), calendar(Calendar::current()) {}

std::string RelativeDateTimeFormatter::localizedString(Date date, Date relativeTo) const {
  using C = CalendarComponent;
  // Ordered from the largest unit to the smallest, because the search below stops at the first
  // that isn't zero. The weekOfMonth component carries the count of whole weeks.
  static constexpr std::pair<C, URelativeDateTimeUnit> kUnits[] = {
      {C::year, UDAT_REL_UNIT_YEAR},        {C::month, UDAT_REL_UNIT_MONTH},
      {C::weekOfMonth, UDAT_REL_UNIT_WEEK}, {C::day, UDAT_REL_UNIT_DAY},
      {C::hour, UDAT_REL_UNIT_HOUR},        {C::minute, UDAT_REL_UNIT_MINUTE},
      {C::second, UDAT_REL_UNIT_SECOND},
  };
  // Measured from relativeTo to date, so a later date gives positive values. Ninety minutes ahead
  // comes out as 1 hour and 30 minutes and is phrased as "in 1 hour"; the smaller units are
  // dropped.
  DateComponents diff = calendar.dateComponents(
      {C::year, C::month, C::weekOfMonth, C::day, C::hour, C::minute, C::second}, relativeTo, date);
  // These stand when no unit differs: less than a second apart is phrased as zero seconds.
  int value = 0;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (auto [component, icuUnit] : kUnits) {
    if (int v = diff.value(component).value_or(0); v != 0) {
      value = v;
      unit = icuUnit;
      break;
    }
  }
  UDateRelativeDateTimeFormatterStyle style = UDAT_STYLE_LONG;
  if (unitsStyle == UnitsStyle::shortStyle) style = UDAT_STYLE_SHORT;
  if (unitsStyle == UnitsStyle::abbreviated) style = UDAT_STYLE_NARROW;
  auto f = relativeFormatter(locale, style, formattingContext == Context::beginningOfSentence);
  if (!f) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out;
  // format picks a word such as "tomorrow" where the locale has one for the value; formatNumeric
  // keeps the number.
  if (dateTimeStyle == DateTimeStyle::named) {
    f->format(value, unit, out, status);
  } else {
    f->formatNumeric(value, unit, out, status);
  }
  return U_SUCCESS(status) ? utf8(out) : std::string();
}

std::string RelativeDateTimeFormatter::localizedString(Date date) const {
  return localizedString(date, Date::now());
}

std::string RelativeDateTimeFormatter::localizedString(double timeInterval) const {
  // The clock is read once and serves both ends. With two readings, an interval of 300 seconds
  // could come out slightly shorter and read as 4 minutes.
  Date now = Date::now();
  return localizedString(now.addingTimeInterval(timeInterval), now);
}

std::string DurationFormatter::positional(double seconds, bool padLeading) {
  // Infinity and NaN have no whole-number value to convert to below, so they give an empty text.
  if (!std::isfinite(seconds)) return {};
  if (seconds < 0) return "-" + positional(-seconds, padLeading);
  auto total = static_cast<long long>(std::floor(seconds));
  // 3903 seconds split into 1 hour, 5 minutes and 3 seconds, written "1:05:03". Padding touches
  // the first field alone; the later ones have two digits in any case.
  long long h = total / 3600, m = total % 3600 / 60, s = total % 60;
  auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (h > 0) return (padLeading ? two(h) : std::to_string(h)) + ":" + two(m) + ":" + two(s);
  return (padLeading ? two(m) : std::to_string(m)) + ":" + two(s);
}

std::string DurationFormatter::abbreviated(double seconds, bool includeSeconds) {
  // Negative and non-finite durations count as zero, unlike in positional, which writes a sign or
  // nothing.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  auto total = static_cast<long long>(std::floor(seconds));
  UErrorCode status = U_ZERO_ERROR;
  std::vector<icu::Measure> measures;
  // Each unit arrives as an owned pointer. Measure adopts it when the value is kept; for a zero
  // value it has to be deleted here.
  auto add = [&](long long v, icu::MeasureUnit* unit) {
    if (v != 0) {
      measures.emplace_back(icu::Formattable(static_cast<int64_t>(v)), unit, status);
    } else {
      delete unit;
    }
  };
  add(total / 3600, icu::MeasureUnit::createHour(status));
  add(total % 3600 / 60, icu::MeasureUnit::createMinute(status));
  if (includeSeconds) add(total % 60, icu::MeasureUnit::createSecond(status));
  // At least one measure is needed for any text: 40 seconds without includeSeconds gives "0m", and
  // zero with it gives "0s".
  if (measures.empty()) {
    measures.emplace_back(icu::Formattable(static_cast<int64_t>(0)),
                          includeSeconds ? icu::MeasureUnit::createSecond(status)
                                         : icu::MeasureUnit::createMinute(status),
                          status);
  }
  thread_local Cache<icu::MeasureFormat> formats;
  const Locale locale = Locale::current();
  icu::MeasureFormat* format =
      formats.get(locale.identifier(), [&]() -> std::unique_ptr<icu::MeasureFormat> {
        UErrorCode made = U_ZERO_ERROR;
        auto f =
            std::make_unique<icu::MeasureFormat>(icuLocale(locale), UMEASFMT_WIDTH_NARROW, made);
        if (U_FAILURE(made)) return nullptr;
        return f;
      });
  if (!format) return {};
  icu::UnicodeString out;
  icu::FieldPosition position;
  format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, position,
                         status);
  // The status has been passed along since the first unit was made, so a failure at any of those
  // steps ends in an empty string.
  return U_SUCCESS(status) ? utf8(out) : std::string();
}

}  // namespace platform::foundation
