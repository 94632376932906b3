#pragma once
// Focus figures of one calendar month for a list of profiles: seconds and sessions per day of
// the month, and the sessions that touch the month. Day names come from a fixed English table.

#include <string>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "platform/ui/observable.h"

namespace murvi {

struct MonthlySessionInterval {
  platform::foundation::Date startTime;
  platform::foundation::Date endTime;
  bool operator==(const MonthlySessionInterval&) const = default;
};

struct MonthlyDayAggregate {
  int dayOfMonth = 0;   // 0 marks a blank place of the calendar grid
  std::string dayName;  // "Sun" ... "Sat"
  double totalSessionTime = 0;
  int sessionCount = 0;
  platform::foundation::Date date;  // the day's first moment; also its identity
  bool operator==(const MonthlyDayAggregate&) const = default;
};

struct MonthlySummary {
  std::vector<MonthlyDayAggregate> days;
  int totalSessions = 0;
  double averageSessionDuration = 0;
  double totalFocusTime = 0;
  platform::foundation::Date monthStartDate;
  platform::foundation::Date monthEndDate;  // the first moment of the month's last day
  int daysInMonth = 30;
  bool operator==(const MonthlySummary&) const = default;
};

struct MonthDayAggregation {
  std::vector<double> dayTotals;  // seconds, index 0 = the 1st
  std::vector<int> dayCounts;
  int overlappingIntervals = 0;
  double monthTotal = 0;
  int numberOfDays = 0;
  bool operator==(const MonthDayAggregation&) const = default;
};

class MonthlyInsightsUtil : public platform::ui::Observable {
 public:
  explicit MonthlyInsightsUtil(std::vector<BlockedProfiles::Ptr> profiles);

  const std::vector<BlockedProfiles::Ptr> profiles;
  platform::ui::Published<platform::foundation::Date> selectedDate;

  MonthlySummary computeMonthlySummary(platform::foundation::Date date) const;

  // The summary's `monthStartDate`, `monthEndDate` and `daysInMonth` for `date`, without
  // reading any session.
  struct MonthBounds {
    platform::foundation::Date start;
    platform::foundation::Date lastDay;
    int days = 30;
  };
  static MonthBounds monthBounds(platform::foundation::Date date,
                                 const platform::foundation::Calendar& calendar);

  // The first moment of the 1st of the month that holds `date`.
  static platform::foundation::Date monthStart(platform::foundation::Date date,
                                               const platform::foundation::Calendar& calendar);
  static MonthDayAggregation aggregateMonthDays(
      const std::vector<MonthlySessionInterval>& intervals, platform::foundation::Date monthStart,
      const platform::foundation::Calendar& calendar);
};

}  // namespace murvi
