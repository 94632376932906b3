#include "core/model/blocked_profile_schedule.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/calendar.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Calendar;
using foundation::CalendarComponent;
using foundation::Date;
using foundation::Json;

namespace {
// The reference's own day and the six after it: a start that already passed today is not
// found again a week later.
constexpr int kDaysSearched = 7;
}  // namespace

std::optional<Weekday> weekdayFromRawValue(int raw) {
  if (raw < 1 || raw > 7) return std::nullopt;
  return static_cast<Weekday>(raw);
}

std::string_view shortName(Weekday day) {
  static constexpr std::array<std::string_view, 7> names{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  return names[static_cast<int>(day) - 1];
}

std::string BlockedProfileSchedule::timeText(int hour, int minute) {
  int dial = hour % 12;
  if (dial == 0) dial = 12;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d %s", dial, minute, hour < 12 ? "AM" : "PM");
  return text;
}

std::string BlockedProfileSchedule::summaryText() const {
  if (days.empty()) return "No Schedule Set";
  auto sorted = days;
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (auto day : sorted) {
    if (!text.empty()) text += ' ';
    text += shortName(day);
  }
  return text + " \u00B7 " + timeText(startHour, startMinute) + " - " +
         timeText(endHour, endMinute);
}

bool BlockedProfileSchedule::isActiveDay(Date date, const Calendar& calendar) const {
  if (days.empty()) return false;
  auto day = weekdayFromRawValue(calendar.component(CalendarComponent::weekday, date));
  return day && std::find(days.begin(), days.end(), *day) != days.end();
}

std::optional<Date> BlockedProfileSchedule::nextStartDate(Date now, const Calendar& calendar,
                                                          int leadTimeInMinutes) const {
  if (days.empty()) return std::nullopt;
  const Date reference = now.addingTimeInterval(leadTimeInMinutes * 60.0);
  // The dates themselves are counted: days added to the reference's moment land on the next
  // date where the clock skips that time of day up to midnight, passing one date over. A date
  // the zone skipped whole starts when the next one does; it has no window of its own.
  const auto starts = calendar.startsOfDays(reference, kDaysSearched + 1);
  for (int offset = 0; offset < kDaysSearched; ++offset) {
    const Date day = starts[offset];
    if (day == starts[offset + 1] || !isActiveDay(day, calendar)) continue;
    // A window the clock skips entirely does not start at all: its day is passed over.
    auto window = deviceActivitySchedule().window(day, calendar);
    if (window && window->duration > 0 && window->start >= reference) return window->start;
  }
  return std::nullopt;
}

platform::screentime::DeviceActivitySchedule BlockedProfileSchedule::deviceActivitySchedule()
    const {
  platform::screentime::DeviceActivitySchedule schedule;
  schedule.intervalStart.hour = startHour;
  schedule.intervalStart.minute = startMinute;
  schedule.intervalEnd.hour = endHour;
  schedule.intervalEnd.minute = endMinute;
  schedule.repeats = true;
  return schedule;
}

std::optional<Date> BlockedProfileSchedule::intervalEndDate(Date start,
                                                            const Calendar& calendar) const {
  const auto schedule = deviceActivitySchedule();
  const int at = calendar.component(CalendarComponent::hour, start) * 60 +
                 calendar.component(CalendarComponent::minute, start);
  // Before the start time on a window that runs past midnight, the window began the day before:
  // the day that ends where this one begins, since a date the zone skipped whole (Apia's
  // 2011-12-30) began no window.
  Date day = start;
  if (schedule.runsPastMidnight() && at < startHour * 60 + startMinute) {
    day = calendar.startOfDay(start).addingTimeInterval(-1);
  }
  // The device's own rule for where the end falls, so both agree on every window.
  return schedule.endOn(day, calendar);
}

void to_json(Json& j, const BlockedProfileSchedule& s) {
  j = Json::object();
  Json days = Json::array();
  for (auto day : s.days) days.push_back(static_cast<int>(day));
  j["days"] = std::move(days);
  coding::put(j, "startHour", s.startHour);
  coding::put(j, "startMinute", s.startMinute);
  coding::put(j, "endHour", s.endHour);
  coding::put(j, "endMinute", s.endMinute);
  coding::put(j, "updatedAt", s.updatedAt);
}

void from_json(const Json& j, BlockedProfileSchedule& s) {
  auto raw = coding::required<std::vector<int>>(j, "days");
  s.days.clear();
  for (int value : raw) {
    auto day = weekdayFromRawValue(value);
    if (!day) {
      throw foundation::DecodingError("Cannot initialize Weekday from invalid Int value " +
                                      std::to_string(value));
    }
    s.days.push_back(*day);
  }
  s.startHour = coding::required<int>(j, "startHour");
  s.startMinute = coding::required<int>(j, "startMinute");
  s.endHour = coding::required<int>(j, "endHour");
  s.endMinute = coding::required<int>(j, "endMinute");
  s.updatedAt = coding::required<Date>(j, "updatedAt");
}

}  // namespace murvi
