/*
 * Writes short English date texts from fixed tables, with a Calendar working out the date's parts.
 * The constructor looks the calendar's locale up in two lists and keeps two flags: one picks
 * British forms, the other tells whether the locale was listed at all. An unlisted locale still
 * gets texts, in the United States forms.
 */
#include "platform/foundation/date_texts.h"

#include <array>
#include <string_view>
#include <utility>

namespace platform::foundation {

namespace {

// English as the United States writes it: "Sep", a 12-hour clock with AM and PM.
constexpr std::string_view kUnitedStatesLocales[] = {
    "en",    "en_AE", "en_AS", "en_GU", "en_MH", "en_MP",
    "en_PH", "en_PR", "en_UM", "en_US", "en_VI", "en_US_POSIX",
};
// English as Britain writes it: "Sept", a 24-hour clock with two-digit hours.
constexpr std::string_view kBritishLocales[] = {
    "en_150", "en_AI", "en_AT", "en_BE", "en_BW", "en_BZ", "en_CC", "en_CH", "en_CK",
    "en_CM",  "en_CX", "en_DE", "en_DG", "en_FK", "en_GB", "en_GG", "en_GI", "en_IE",
    "en_IM",  "en_IO", "en_JE", "en_KE", "en_MG", "en_MS", "en_MT", "en_MU", "en_MV",
    "en_NF",  "en_NG", "en_NL", "en_NR", "en_NU", "en_PN", "en_RW", "en_SC", "en_SE",
    "en_SH",  "en_SI", "en_SX", "en_TK", "en_TV", "en_TZ", "en_UG", "en_ZA", "en_ZW",
};

// Indexed by the calendar's weekday less one: 1, Sunday, is entry 0.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view identifier) {
  for (std::string_view entry : list) {
    if (entry == identifier) return true;
  }
  return false;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

// The identifier is read from the member, since the parameter has been moved from. Matching is by
// the whole identifier, so a variant that isn't listed counts as not exact.
DateTexts::DateTexts(Calendar calendar) : calendar_(std::move(calendar)) {
  const std::string& identifier = calendar_.locale().identifier();
  british_ = listed(kBritishLocales, identifier);
  exact_ = british_ || listed(kUnitedStatesLocales, identifier);
}

bool DateTexts::isExact() const { return exact_; }

// The names are ASCII, so the first byte is the whole first letter.
std::string DateTexts::narrowWeekday(Date date) const { return weekdayName(date).substr(0, 1); }

std::string DateTexts::weekdayName(Date date) const {
  const int weekday = calendar_.component(CalendarComponent::weekday, date);
  // The remainder keeps the index inside the table.
  return std::string(kWeekdays[static_cast<std::size_t>(weekday - 1) % 7]);
}

std::string DateTexts::monthAndDay(Date date) const {
  const auto parts =
      calendar_.dateComponents({CalendarComponent::month, CalendarComponent::day}, date);
  const auto month = static_cast<std::size_t>(parts.month.value_or(1) - 1) % 12;
  std::string name(kMonths[month]);
  // Months count from 0 here, so 8 is September, the one month whose short name differs between
  // the two forms.
  if (british_ && month == 8) name = "Sept";
  return name + " " + std::to_string(parts.day.value_or(1));
}

std::string DateTexts::shortTime(Date date) const {
  const auto parts =
      calendar_.dateComponents({CalendarComponent::hour, CalendarComponent::minute}, date);
  const int hour = parts.hour.value_or(0);
  const std::string minute = twoDigits(parts.minute.value_or(0));
  if (british_) return twoDigits(hour) + ":" + minute;
  // A 12-hour clock: 0:30 is 12:30 AM. DateFormatter, too, writes an ordinary space before the
  // day period.
  const int onClock = hour % 12 == 0 ? 12 : hour % 12;
  // Hour 16 gives 4 and PM; hours 0 and 12 both show as 12, and the test against 12 tells AM from
  // PM.
  return std::to_string(onClock) + ":" + minute + (hour < 12 ? " AM" : " PM");
}

}  // namespace platform::foundation
