#pragma once
// All-time figures of one profile's completed sessions, computed once when the object is made:
// the insights screen shows them unchanged while it lives.

#include <optional>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/date.h"
#include "platform/ui/observable.h"

namespace murvi {

struct ProfileInsightsMetrics {
  int totalCompletedSessions = 0;
  double totalFocusTime = 0;
  double totalBreakTime = 0;
  std::optional<double> averageSessionDuration;
  std::optional<double> longestSessionDuration;
  std::optional<double> shortestSessionDuration;
  int totalBreaksTaken = 0;  // sessions with any break time, each counted once
  std::optional<double> averageBreakDuration;
  int sessionsWithBreaks = 0;
  int sessionsWithoutBreaks = 0;
  bool operator==(const ProfileInsightsMetrics&) const = default;
};

class ProfileInsightsUtil : public platform::ui::Observable {
 public:
  explicit ProfileInsightsUtil(BlockedProfiles::Ptr profile);

  platform::ui::Published<ProfileInsightsMetrics> metrics;
  const BlockedProfiles::Ptr profile;
  const std::optional<platform::foundation::Date> startDate;
  const std::optional<platform::foundation::Date> endDate;

  // Sessions that ended, started no earlier than `start` and ended no later than `end`.
  static ProfileInsightsMetrics computeMetrics(const BlockedProfiles& profile,
                                               std::optional<platform::foundation::Date> start,
                                               std::optional<platform::foundation::Date> end);
};

}  // namespace murvi
