#pragma once
// A profile's weekly schedule: the weekdays on which its restrictions start by themselves and
// the daily window in which they hold. An end not later than the start runs past midnight.
// Stored in the profile and in its app-group snapshot, so every program reads the same one.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/date_components.h"
#include "platform/foundation/json_fwd.h"
#include "platform/screentime/device_activity_schedule.h"

namespace murvi {

// Numbered as the calendar numbers weekdays: 1 = Sunday.
enum class Weekday : int {
  sunday = 1,
  monday = 2,
  tuesday = 3,
  wednesday = 4,
  thursday = 5,
  friday = 6,
  saturday = 7,
};

inline constexpr std::array<Weekday, 7> kAllWeekdays{
    Weekday::sunday,   Weekday::monday, Weekday::tuesday, Weekday::wednesday,
    Weekday::thursday, Weekday::friday, Weekday::saturday};

std::optional<Weekday> weekdayFromRawValue(int raw);  // 1...7 only
std::string_view shortName(Weekday day);              // "Su", "Mo", ...

struct BlockedProfileSchedule {
  std::vector<Weekday> days;  // as stored; empty means no schedule in force
  int startHour = 0;
  int startMinute = 0;
  int endHour = 0;
  int endMinute = 0;
  platform::foundation::Date updatedAt = platform::foundation::Date::now();

  bool operator==(const BlockedProfileSchedule&) const = default;

  // "Mo Fr · 9:00 AM - 5:30 PM", or "No Schedule Set".
  std::string summaryText() const;
  // "Next start: Tomorrow at 9:00 AM" (or without the prefix); none when no start is ahead.
  std::optional<std::string> nextStartText(platform::foundation::Date now,
                                           const platform::foundation::Calendar& calendar,
                                           bool prefix) const;
  // The first start at or after now + lead time, on that moment's day or the six after it.
  std::optional<platform::foundation::Date> nextStartDate(
      platform::foundation::Date now, const platform::foundation::Calendar& calendar,
      int leadTimeInMinutes) const;
  bool isActiveDay(platform::foundation::Date date,
                   const platform::foundation::Calendar& calendar) const;
  // The end of the window that begins at `start`.
  std::optional<platform::foundation::Date> intervalEndDate(
      platform::foundation::Date start, const platform::foundation::Calendar& calendar) const;
  // The daily interval the device runs for this window.
  platform::screentime::DeviceActivitySchedule deviceActivitySchedule() const;

  // "9:00 AM", "12:05 AM", "11:59 PM".
  static std::string timeText(int hour, int minute);
};

// Days are written as their numbers; a day outside 1...7 fails the whole schedule.
void to_json(platform::foundation::Json& j, const BlockedProfileSchedule& s);
void from_json(const platform::foundation::Json& j, BlockedProfileSchedule& s);

}  // namespace murvi
