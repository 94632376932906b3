#pragma once
// When a device-activity interval runs: a start and an end as date components, either a time
// of day (hour, minute, second) or a full date, and whether it repeats every day.
// A time-of-day window whose end is at or before its start runs past midnight.
// Each bound is resolved on its own day; a bound the clock skips (spring forward) moves to the
// first moment after the gap, so a window the clock skips entirely is empty and never runs.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/date_components.h"
#include "platform/foundation/json_fwd.h"
#include "platform/screentime/token.h"

namespace platform::screentime {

struct DeviceActivitySchedule {
  foundation::DateComponents intervalStart;
  foundation::DateComponents intervalEnd;
  bool repeats = false;
  std::optional<foundation::DateComponents> warningTime;

  bool operator==(const DeviceActivitySchedule&) const = default;

  // The occurrence of the window that contains `at`, else the next one to begin after it.
  // None when the components do not make a date.
  std::optional<foundation::DateInterval> occurrence(foundation::Date at,
                                                     const foundation::Calendar& calendar) const;

  // Whether the end, as hour, minute and second, is at or before the start. Decided on the
  // components: the moments they resolve to can coincide inside a daylight-saving gap.
  bool runsPastMidnight() const;
  // The time-of-day window that begins on the day of `day`: the start on that day and the end
  // on the same day, or the next when the window runs past midnight. None when the components
  // do not make a date.
  std::optional<foundation::DateInterval> window(foundation::Date day,
                                                 const foundation::Calendar& calendar) const;
  // The end's time of day on the day the window begins, or the next day past midnight.
  std::optional<foundation::Date> endOn(foundation::Date startDay,
                                        const foundation::Calendar& calendar) const;
};

// A usage threshold inside an interval. Registered with the interval and kept; usage is not
// measured on this device, so a threshold is never reached.
struct DeviceActivityEvent {
  std::set<ApplicationToken> applications;
  std::set<ActivityCategoryToken> categories;
  std::set<WebDomainToken> webDomains;
  foundation::DateComponents threshold;

  bool operator==(const DeviceActivityEvent&) const = default;
};
using DeviceActivityEvents = std::map<std::string, DeviceActivityEvent>;

// The platform's text form of date components: "hour: 9 minute: 0 isLeapMonth: false ".
std::string description(const foundation::DateComponents& components);

// Only the components that are set: {"hour":9,"minute":0}.
foundation::Json componentsToJson(const foundation::DateComponents& c);
foundation::DateComponents componentsFromJson(const foundation::Json& j);  // throws DecodingError

void to_json(foundation::Json& j, const DeviceActivitySchedule& s);
void from_json(const foundation::Json& j, DeviceActivitySchedule& s);
void to_json(foundation::Json& j, const DeviceActivityEvent& e);
void from_json(const foundation::Json& j, DeviceActivityEvent& e);

}  // namespace platform::screentime
