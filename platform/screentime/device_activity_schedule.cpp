/*
 * Works out when a schedule's window runs, and converts schedules, events and date components to
 * and from JSON. occurrence() resolves a full start date directly; otherwise it tries one day
 * after another through window(), which takes the end from endOn(). Nothing is kept between calls,
 * so the answer follows from the schedule, the moment and the calendar passed in. Both JSON
 * directions and description() walk one table of component names and so cover the same components.
 */
#include "platform/screentime/device_activity_schedule.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/foundation/calendar.h"
#include "platform/foundation/json_coding.h"

namespace platform::screentime {

using foundation::Calendar;
using foundation::CalendarComponent;
using foundation::Date;
using foundation::DateComponents;
using foundation::DateInterval;
using foundation::Json;
namespace coding = foundation::coding;

namespace {

// These names are also the JSON keys of stored schedules, so renaming one leaves values saved
// under the old key unread. The order here is the order of description()'s text.
constexpr std::array<std::pair<CalendarComponent, const char*>, 13> kComponentNames{{
    {CalendarComponent::era, "era"},
    {CalendarComponent::year, "year"},
    {CalendarComponent::month, "month"},
    {CalendarComponent::day, "day"},
    {CalendarComponent::hour, "hour"},
    {CalendarComponent::minute, "minute"},
    {CalendarComponent::second, "second"},
    {CalendarComponent::nanosecond, "nanosecond"},
    {CalendarComponent::weekday, "weekday"},
    {CalendarComponent::weekdayOrdinal, "weekdayOrdinal"},
    {CalendarComponent::weekOfMonth, "weekOfMonth"},
    {CalendarComponent::weekOfYear, "weekOfYear"},
    {CalendarComponent::yearForWeekOfYear, "yearForWeekOfYear"},
}};

// Gives null both for a missing key and for a JSON null. The pointer leads into j and is valid
// only as long as j is.
const Json* member(const Json& j, const char* key) {
  if (!j.is_object())
    throw foundation::DecodingError("Expected to decode Dictionary but found " +
                                    foundation::typeName(j));
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

const Json& requiredMember(const Json& j, const char* key) {
  if (const Json* m = member(j, key)) return *m;
  throw foundation::DecodingError(std::string("No value associated with key \"") + key + "\".");
}

// A partial date, such as a month and day without a year, does not count: occurrence() then uses
// just the time of day.
bool isFullDate(const DateComponents& c) { return c.year && c.month && c.day; }

// The time of day of `c` on the day of `day`; unset smaller fields count as 0.
std::optional<Date> onDay(const DateComponents& c, Date day, const Calendar& calendar) {
  return calendar.date(c.hour.value_or(0), c.minute.value_or(0), c.second.value_or(0), day);
}

// Clock reading, not elapsed time: 9:30 gives 9 * 3600 + 30 * 60 = 34200, even on a day when the
// clock changes.
int secondOfDay(const DateComponents& c) {
  return c.hour.value_or(0) * 3600 + c.minute.value_or(0) * 60 + c.second.value_or(0);
}

// Today through the day after tomorrow after the day before: today's and tomorrow's windows
// may both be skipped by the clock.
constexpr int kLastDay = 2;

}  // namespace

// 22:00 to 6:00 compares 21600 <= 79200 and runs past midnight. Equal times do too, so 0:00 to
// 0:00 covers a whole day.
bool DeviceActivitySchedule::runsPastMidnight() const {
  return secondOfDay(intervalEnd) <= secondOfDay(intervalStart);
}

std::optional<Date> DeviceActivitySchedule::endOn(Date startDay, const Calendar& calendar) const {
  // The next day comes from the calendar, not from adding 86400 seconds, which could miss it on a
  // day of 23 or 25 hours.
  return onDay(intervalEnd, runsPastMidnight() ? calendar.startOfDay(startDay, 1) : startDay,
               calendar);
}

std::optional<DateInterval> DeviceActivitySchedule::window(Date day,
                                                           const Calendar& calendar) const {
  auto start = onDay(intervalStart, day, calendar);
  auto end = endOn(day, calendar);
  if (!start || !end) return std::nullopt;
  // A negative length is raised to 0, which occurrence() passes over as an empty window.
  return DateInterval{*start, std::max(0.0, end->timeIntervalSince(*start))};
}

std::optional<DateInterval> DeviceActivitySchedule::occurrence(Date at,
                                                               const Calendar& calendar) const {
  if (isFullDate(intervalStart)) {
    auto start = calendar.date(intervalStart);
    if (!start) return std::nullopt;
    // An end without a full date is a time of day counted from the start's day: a start on March 5
    // at 22:00 with an end of 6:00 ends on March 6.
    auto end = isFullDate(intervalEnd) ? calendar.date(intervalEnd) : endOn(*start, calendar);
    if (!end) return std::nullopt;
    return DateInterval{*start, end->timeIntervalSince(*start)};
  }
  // A window that began the day before may still run past midnight. That day is the one that
  // ends where today begins: a date the zone skipped whole (Apia's 2011-12-30) has no window.
  const Date today = calendar.startOfDay(at);
  // Days are tried in order, so the first window not yet over is the current or next one. For
  // 22:00 to 6:00, asking at 2:00 finds yesterday's window; asking at 7:00 finds tonight's.
  for (int offset = -1; offset <= kLastDay; ++offset) {
    const Date day = offset < 0 ? today.addingTimeInterval(-1) : calendar.startOfDay(at, offset);
    auto next = window(day, calendar);
    if (!next) return std::nullopt;
    // A window the clock skips entirely has no moment to run in.
    if (next->duration > 0 && at < next->end()) return next;
  }
  return std::nullopt;
}

std::string description(const DateComponents& components) {
  std::string text;
  for (const auto& [component, name] : kComponentNames) {
    if (auto v = components.value(component))
      text += std::string(name) + ": " + std::to_string(*v) + " ";
  }
  return text + "isLeapMonth: false ";
}

Json componentsToJson(const DateComponents& c) {
  Json j = Json::object();
  for (const auto& [component, name] : kComponentNames) {
    // Unset components are left out rather than written as 0, so reading them back keeps unset and
    // 0 apart.
    if (auto v = c.value(component)) j[name] = *v;
  }
  return j;
}

DateComponents componentsFromJson(const Json& j) {
  if (!j.is_object())
    throw foundation::DecodingError("Expected to decode Dictionary but found " +
                                    foundation::typeName(j));
  DateComponents c;
  // Keys that are not in the table are ignored, and ranges are not checked here.
  for (const auto& [component, name] : kComponentNames)
    c.setValue(component, coding::optional<int>(j, name));
  return c;
}

void to_json(Json& j, const DeviceActivitySchedule& s) {
  j = Json::object();
  j["intervalStart"] = componentsToJson(s.intervalStart);
  j["intervalEnd"] = componentsToJson(s.intervalEnd);
  j["repeats"] = s.repeats;
  if (s.warningTime) j["warningTime"] = componentsToJson(*s.warningTime);
}

void from_json(const Json& j, DeviceActivitySchedule& s) {
  // Both bounds must be present, though either may be an empty object. The fields are filled in
  // turn, so a throw can leave s partly changed.
  s.intervalStart = componentsFromJson(requiredMember(j, "intervalStart"));
  s.intervalEnd = componentsFromJson(requiredMember(j, "intervalEnd"));
  s.repeats = coding::required<bool>(j, "repeats");
  // A missing or null warningTime leaves s.warningTime as it was, so s should start out fresh.
  if (const Json* warning = member(j, "warningTime")) s.warningTime = componentsFromJson(*warning);
}

void to_json(Json& j, const DeviceActivityEvent& e) {
  j = Json::object();
  j["applications"] = e.applications;
  j["categories"] = e.categories;
  j["webDomains"] = e.webDomains;
  j["threshold"] = componentsToJson(e.threshold);
}

void from_json(const Json& j, DeviceActivityEvent& e) {
  // The three token sets have an empty default, but an event without a threshold is refused with a
  // DecodingError.
  e.applications = coding::value<std::set<ApplicationToken>>(j, "applications", {});
  e.categories = coding::value<std::set<ActivityCategoryToken>>(j, "categories", {});
  e.webDomains = coding::value<std::set<WebDomainToken>>(j, "webDomains", {});
  e.threshold = componentsFromJson(requiredMember(j, "threshold"));
}

}  // namespace platform::screentime
