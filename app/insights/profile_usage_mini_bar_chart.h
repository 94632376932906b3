#pragma once
// A profile's focus time on each day of the current week as seven small bars in the theme
// colour, with the narrow weekday letters under them. Hidden from accessibility.

#include <memory>
#include <string>
#include <vector>

#include "app/insights/weekly_insights_util.h"
#include "platform/foundation/calendar.h"
#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfiles;

struct ProfileUsageMiniBarChart {
  std::shared_ptr<BlockedProfiles> profile;

  struct Bar {
    double total = 0;   // seconds of focus that day
    double height = 0;  // points
    double opacity = 0;
    std::string letter;  // first character of the narrow weekday name
  };
  // The seven bars of the calendar week that contains `now`; seven empty bars when the
  // calendar cannot give that week.
  static std::vector<Bar> bars(const std::vector<WeeklySessionInterval>& sessions,
                               platform::foundation::Date now,
                               const platform::foundation::Calendar& calendar);
  // The profile's completed sessions in the calendar week that contains `now`; a running one is
  // not counted. Read for that week only, so a row costs the same after years of sessions.
  static std::vector<WeeklySessionInterval> completedSessions(
      const std::shared_ptr<BlockedProfiles>& profile, platform::foundation::Date now,
      const platform::foundation::Calendar& calendar);

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
