#pragma once
// Focus figures of one calendar week for a list of profiles: seconds and sessions per day, and
// the sessions that touch the week. Only completed sessions count, each split between the days
// it crosses. The view model's `selectedDate` picks the week the charts and lists show.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/observable.h"

namespace murvi {

// One completed session.
struct WeeklySessionInterval {
  platform::foundation::Date startTime;
  platform::foundation::Date endTime;
  bool operator==(const WeeklySessionInterval&) const = default;
};

struct WeeklyDayAggregation {
  std::array<double, 7> dayTotals{};  // seconds, day 0 = the week's start day
  std::array<int, 7> dayCounts{};     // intervals that overlap each day for more than zero
  int overlappingIntervals = 0;       // intervals that overlap the week at all
  double weekTotal = 0;               // the sum of the day totals
  bool operator==(const WeeklyDayAggregation&) const = default;
};

struct WeeklyDayAggregate {
  platform::foundation::UUID id;  // new for every computation
  int dayOfWeek = 1;              // 1 = Sunday
  std::string dayName;            // abbreviated weekday in the user's language
  std::string displayLabel;       // dayName, a blank and the day of the month
  double totalSessionTime = 0;
  int sessionCount = 0;
  platform::foundation::Date date;  // the day's first moment
  bool operator==(const WeeklyDayAggregate&) const = default;
};

struct WeeklySummary {
  std::vector<WeeklyDayAggregate> days;
  int totalSessions = 0;
  double averageSessionDuration = 0;
  double totalFocusTime = 0;
  platform::foundation::Date weekStartDate;
  platform::foundation::Date weekEndDate;  // the first moment of the week's seventh day
  bool operator==(const WeeklySummary&) const = default;
};

class WeeklyInsightsUtil : public platform::ui::Observable {
 public:
  explicit WeeklyInsightsUtil(std::vector<BlockedProfiles::Ptr> profiles);

  const std::vector<BlockedProfiles::Ptr> profiles;
  platform::ui::Published<platform::foundation::Date> selectedDate;

  // The week of the current calendar that holds `date`, from the profiles' sessions as they are
  // now.
  WeeklySummary computeWeeklySummary(platform::foundation::Date date) const;

  // The summary's `weekStartDate` and `weekEndDate` for `date`, without reading any session.
  static std::pair<platform::foundation::Date, platform::foundation::Date> weekBounds(
      platform::foundation::Date date, const platform::foundation::Calendar& calendar);

  // The week ends seven calendar days after `weekStart`; day i runs from weekStart + i days
  // to one calendar day later (so days keep their wall-clock bounds across clock changes).
  static WeeklyDayAggregation aggregateDays(const std::vector<WeeklySessionInterval>& intervals,
                                            platform::foundation::Date weekStart,
                                            const platform::foundation::Calendar& calendar);
};

}  // namespace murvi
