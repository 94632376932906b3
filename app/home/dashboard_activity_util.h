#pragma once
// Focus time of calendar days, for the home screen's activity card: which profiles were
// focused on a day and for how long, the last days as day starts, and the hours of one day.
// Nothing is cached; every call walks the sessions it is given and reads the clock afresh.

#include <vector>

#include "app/home/dashboard_profile_activity.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace murvi {

struct DashboardActivityUtil {
  using Date = platform::foundation::Date;
  using Calendar = platform::foundation::Calendar;

  // The days the activity card's heatmap shows, today included.
  static constexpr int kHeatmapDays = 28;

  // Profiles with completed sessions overlapping the day of `date`, largest total first (ties
  // keep the given order). Running sessions never count here.
  static std::vector<DashboardProfileActivity> profileActivities(
      Date date, const std::vector<BlockedProfiles::Ptr>& profiles,
      const Calendar& calendar = Calendar::current());
  // The day starts of the last `count` days, oldest first, today (of `now`) last.
  static std::vector<Date> recentDays(int count, Date now,
                                      const Calendar& calendar = Calendar::current());
  static std::vector<Date> recentDays(int count);
  // Consecutive groups of seven, the last holding the rest.
  static std::vector<std::vector<Date>> weeks(const std::vector<Date>& days);
  // Hours of the sessions inside the day of `date`; a running session counts up to `now`.
  static double focusTime(Date date, const std::vector<BlockedProfileSession::Ptr>& sessions,
                          Date now, const Calendar& calendar = Calendar::current());
  static double focusTime(Date date, const std::vector<BlockedProfileSession::Ptr>& sessions);
};

}  // namespace murvi
