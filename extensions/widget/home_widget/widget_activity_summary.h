#pragma once
// The records the home-screen widget copies out of the store once per request and carries in
// its timeline entries long after the store is closed: focus spans, days, the weekly and
// monthly summary, and what the views show of a profile and of the running session. Plain
// values, never persisted.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace murvi {

// One span of focus time of one session. An end before the start counts nothing.
struct WidgetSessionInterval {
  platform::foundation::Date start;
  platform::foundation::Date end;
  bool operator==(const WidgetSessionInterval&) const = default;
};

// The focus time of one calendar day; the day's first instant is its identity.
struct WidgetActivityDay {
  platform::foundation::Date date;
  double duration = 0;  // seconds, never negative
  bool operator==(const WidgetActivityDay&) const = default;
};

struct WidgetActivitySummary {
  std::vector<WidgetActivityDay> week;   // the 7 days of the reference date's week
  std::vector<WidgetActivityDay> month;  // every day of the reference date's month
  int monthLeadingDays = 0;              // empty cells before day 1 in a month grid

  bool operator==(const WidgetActivitySummary&) const = default;

  // Time after `date` never counts; overlapping spans each count in full.
  static WidgetActivitySummary build(const std::vector<WidgetSessionInterval>& intervals,
                                     platform::foundation::Date date,
                                     const platform::foundation::Calendar& calendar);
  static std::vector<WidgetActivityDay> dailyTotals(
      platform::foundation::Date start, int count, const platform::foundation::Calendar& calendar,
      const std::vector<WidgetSessionInterval>& intervals, platform::foundation::Date date);
};

struct WidgetProfileInfo {
  bool enableStrictMode = false;
  bool enableAllowMode = false;
  std::int64_t selectedItemCount = 0;  // apps + categories + web domains + listed domains
  std::optional<std::string> strategyID;
  bool operator==(const WidgetProfileInfo&) const = default;
};

// The running session when the entry was built, whichever profile it belongs to.
struct WidgetSessionInfo {
  platform::foundation::UUID blockedProfileId;
  platform::foundation::Date startTime;
  std::optional<platform::foundation::Date> endTime;
  std::optional<platform::foundation::Date> breakStartTime;
  std::optional<platform::foundation::Date> breakEndTime;
  std::optional<platform::foundation::Date> pauseStartTime;
  std::optional<platform::foundation::Date> pauseEndTime;
  std::optional<platform::foundation::Date> expectedEndTime;
  std::optional<platform::foundation::Date> breakOrPauseEndTime;
  double usedBreakDurationInSeconds = 0;
  bool operator==(const WidgetSessionInfo&) const = default;
};

// Whole minutes as "45m", "2h" or "2h 5m"; negative values read "0m".
std::string formatWidgetDuration(double seconds);

}  // namespace murvi
