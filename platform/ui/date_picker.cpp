/*
 * Builds a date picker node whose props give the selected date as numbers and as formatted text,
 * and adds a month grid when the date part is displayed. Input to the picker runs through
 * pickedDate, then DateRange::clamp, then the binding; a day tapped in the grid goes through
 * withParts and the same clamp. The grid keeps the month it shows in its own state, so paging
 * through months leaves the selection alone. Calendar arithmetic uses Calendar::current().
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/ui/context.h"

namespace platform::ui {

using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Date;
using platform::foundation::DateComponents;
using platform::foundation::DateFormatter;

// Both ends are inclusive. The ends are expected in order: a date moved to one end is not checked
// against the other.
Date DateRange::clamp(Date date) const {
  if (lower && date < *lower) return *lower;
  if (upper && *upper < date) return *upper;
  return date;
}

namespace {
std::string format(Date date, const std::string& pattern) {
  DateFormatter f;
  f.dateFormat = pattern;
  return f.string(date);
}

std::string styled(Date date, DateFormatter::Style dateStyle, DateFormatter::Style timeStyle) {
  DateFormatter f;
  f.dateStyle = dateStyle;
  f.timeStyle = timeStyle;
  return f.string(date);
}

// Noon of a day: a time every day has, whatever the zone's daylight-saving changes.
std::optional<Date> noonOf(const Calendar& cal, int year, int month, int day) {
  DateComponents c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = 12;
  return cal.date(c);
}

int daysInMonth(const Calendar& cal, int year, int month) {
  auto first = noonOf(cal, year, month, 1);
  auto range =
      first ? cal.range(CalendarComponent::day, CalendarComponent::month, *first) : std::nullopt;
  // The range's second value is one past the last day: 1 and 31 make 30 days. Without a range, 31
  // lets any real day through.
  return range ? range->second - range->first : 31;
}

// `date` with some of its wall-clock parts replaced; a day past the month's end becomes the
// month's last day (31 January, month set to February: 28 or 29 February).
Date withParts(Date date, const Json& parts) {
  Calendar cal = Calendar::current();
  DateComponents c = cal.dateComponents(date);
  // A key that is missing or not a number leaves its part as it was.
  auto take = [&](const char* key, std::optional<int>& field) {
    if (parts.contains(key) && parts[key].is_number()) field = parts[key].get<int>();
  };
  take("year", c.year);
  take("month", c.month);
  take("day", c.day);
  take("hour", c.hour);
  take("minute", c.minute);
  // A picked time falls on a whole minute: 14:30:25 with minute 31 becomes 14:31:00.
  c.second = 0;
  c.nanosecond = 0;
  // The old weekday belongs to the old date and could contradict the new day.
  c.weekday.reset();
  // The month is bounded before the day, because the day's limit depends on it: day 31 with month
  // 14 in 2023 becomes 31 December.
  c.month = std::clamp(c.month.value_or(1), 1, 12);
  c.day = std::clamp(c.day.value_or(1), 1, daysInMonth(cal, *c.year, *c.month));
  c.hour = std::clamp(c.hour.value_or(0), 0, 23);
  c.minute = std::clamp(c.minute.value_or(0), 0, 59);
  return cal.date(c).value_or(date);
}

// What an input names: a date, a form field's "yyyy-MM-dd" / "HH:mm" / both, or parts.
std::optional<Date> pickedDate(Date current, const Json& value) {
  if (value.is_number()) return Date(value.get<double>());
  if (value.is_object()) return withParts(current, value);
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  // The attempts share their variables, but a branch is taken only when its own scan filled the
  // fields it uses, so leftovers from a failed attempt do no harm.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi) == 5)
    return withParts(current,
                     Json{{"year", y}, {"month", mo}, {"day", d}, {"hour", h}, {"minute", mi}});
  // The length check keeps a date followed by other text from passing as a plain date.
  if (text.size() == 10 && std::sscanf(text.c_str(), "%d-%d-%d", &y, &mo, &d) == 3)
    return withParts(current, Json{{"year", y}, {"month", mo}, {"day", d}});
  if (std::sscanf(text.c_str(), "%d:%d", &h, &mi) == 2)
    return withParts(current, Json{{"hour", h}, {"minute", mi}});
  return std::nullopt;
}

// The days of one month for the graphical style, each with whether the range allows it.
View month(Context& ctx, Binding<Date> selection, DateRange range) {
  Calendar cal = Calendar::current();
  const Date selected = selection.get();
  auto shown = ctx.state<std::string>("shownMonth", "");  // "" follows the selection
  DateComponents sel = cal.dateComponents(selected);
  int year = *sel.year, monthNumber = *sel.month;
  if (!shown.get().empty()) std::sscanf(shown.get().c_str(), "%d-%d", &year, &monthNumber);

  const Date first = noonOf(cal, year, monthNumber, 1).value_or(selected);
  const int count = daysInMonth(cal, year, monthNumber);
  // Blank cells before day 1. Adding 7 keeps the result from going negative: weekday 1 with
  // firstWeekday 2 gives (1 - 2 + 7) % 7 = 6.
  const int leading =
      (cal.component(CalendarComponent::weekday, first) - cal.firstWeekday() + 7) % 7;
  Json weekdays = Json::array();
  for (int i = 0; i < 7; ++i) {
    // Headings are taken from real dates, starting `leading` days before the 1st, so they line up
    // with the columns whichever weekday comes first.
    auto day = cal.date(CalendarComponent::day, i - leading, first);
    weekdays.push_back(day ? format(*day, "EEEEE") : "");
  }
  Json days = Json::array();
  for (int d = 1; d <= count; ++d) {
    Date noon = noonOf(cal, year, monthNumber, d).value_or(first);
    Date start = cal.startOfDay(noon);
    Date end = cal.date(CalendarComponent::day, 1, start).value_or(start);
    // A day is enabled if any part of it lies in the range: a lower end at 15:00 still leaves its
    // own day open, and so does an upper end at exactly midnight.
    const bool enabled =
        (!range.upper || !(*range.upper < start)) && (!range.lower || *range.lower < end);
    days.push_back(Json{{"day", d},
                        {"enabled", enabled},
                        {"selected", cal.isDate(selected, noon)},
                        {"today", cal.isDate(ctx.now(), noon)}});
  }
  auto lastOfPrevious = cal.date(CalendarComponent::day, -1, cal.startOfDay(first));
  auto firstOfNext = cal.date(CalendarComponent::day, count, cal.startOfDay(first));
  // Compared by whole days: with a lower end of 31 January 15:00, February can still go back,
  // since 31 January starts no earlier than that day's start. An absent end or an uncomputable
  // date leaves paging open.
  const bool canGoBack =
      !range.lower || !lastOfPrevious || !(*lastOfPrevious < cal.startOfDay(*range.lower));
  const bool canGoForward = !range.upper || !firstOfNext || !(*range.upper < *firstOfNext);

  Json props{{"year", year},
             {"month", monthNumber},
             {"title", format(first, "LLLL y")},
             {"weekdays", weekdays},
             {"leadingBlanks", leading},
             {"days", days},
             {"canShowPrevious", canGoBack},
             {"canShowNext", canGoForward}};
  return View("DatePickerMonth", props)
      .action("select",
              [selection, range, shown, year, monthNumber, days](const Json& v) {
                if (!v.is_number_integer()) return;
                const int day = v.get<int>();
                if (day < 1 || day > static_cast<int>(days.size()) ||
                    !days[day - 1].value("enabled", false))
                  return;
                shown.set("");
                // Only the day changes and the hour and minute are kept, so an enabled day can
                // still give a time outside the range: 09:00 on a day whose lower end is 15:00 is
                // moved to 15:00.
                selection.set(range.clamp(withParts(
                    selection.get(), Json{{"year", year}, {"month", monthNumber}, {"day", day}})));
              })
      .action("showMonth", [shown, year, monthNumber, canGoBack, canGoForward](const Json& v) {
        const int step = v.is_number() && v.get<double>() < 0 ? -1 : 1;
        if ((step < 0 && !canGoBack) || (step > 0 && !canGoForward)) return;
        // Counting months from year 0 carries over the year: December 2024 plus one is 24300,
        // which splits into year 2025 and month 0 + 1.
        const int index = year * 12 + (monthNumber - 1) + step;
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d", index / 12, index % 12 + 1);
        shown.set(text);
      });
}
}  // namespace

View DatePicker(const std::string& title, Binding<Date> selection, DatePickerComponents displayed) {
  return DatePicker(title, std::move(selection), DateRange{}, displayed);
}

View DatePicker(const std::string& title, Binding<Date> selection, DateRange in,
                DatePickerComponents displayed) {
  const Date date = selection.get();
  Calendar cal = Calendar::current();
  DateComponents parts = cal.dateComponents(date);
  const bool showsDate = contains(displayed, DatePickerComponents::date);
  const bool showsTime = contains(displayed, DatePickerComponents::hourAndMinute);
  Json components = Json::array();
  if (showsDate) components.push_back("date");
  if (showsTime) components.push_back("hourAndMinute");
  Json range = Json::object();
  if (in.lower) range["lower"] = in.lower->timeIntervalSinceReferenceDate;
  if (in.upper) range["upper"] = in.upper->timeIntervalSinceReferenceDate;
  Json props{{"title", title},
             {"date", date.timeIntervalSinceReferenceDate},
             {"components", components},
             {"range", range},
             {"year", *parts.year},
             {"month", *parts.month},
             {"day", *parts.day},
             {"hour", *parts.hour},
             {"minute", *parts.minute},
             {"isoDate", format(date, "yyyy-MM-dd")},
             {"isoTime", format(date, "HH:mm")}};
  if (showsDate)
    props["dateText"] = styled(date, DateFormatter::Style::mediumStyle, DateFormatter::Style::none);
  if (showsTime)
    props["timeText"] = styled(date, DateFormatter::Style::none, DateFormatter::Style::shortStyle);
  if (in.lower) props["isoMin"] = format(*in.lower, "yyyy-MM-dd");
  if (in.upper) props["isoMax"] = format(*in.upper, "yyyy-MM-dd");

  // Reads the selection at the time of input, so successive part changes build on each other.
  // Input that pickedDate cannot read leaves the selection untouched.
  auto pick = [selection, in](const Json& value) {
    if (auto picked = pickedDate(selection.get(), value)) selection.set(in.clamp(*picked));
  };
  View picker = View("DatePicker", props).action("select", pick).action("text", pick);
  for (const char* part : {"year", "month", "day", "hour", "minute"}) {
    std::string action = std::string("set") + static_cast<char>(part[0] - 'a' + 'A') + (part + 1);
    picker = picker.action(action, [pick, part](const Json& v) {
      // The number is wrapped in an object under its part's name, because pickedDate would take a
      // bare number as a whole date in seconds.
      if (v.is_number()) pick(Json{{part, v.get<int>()}});
    });
  }
  if (!showsDate) return picker;
  return picker.withBuilder([selection, in](Context& ctx) { return month(ctx, selection, in); });
}

}  // namespace platform::ui
