#pragma once
// The activity card's default chart: one square per day of the last `daysToShow` days, in rows
// of seven consecutive days, coloured by the hours of focus that fell on the day, under a small
// legend. A tap reports the day's start.

#include <functional>
#include <optional>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "platform/foundation/date.h"
#include "platform/foundation/shared_list.h"
#include "platform/ui/ui.h"

namespace murvi {

struct FourWeekHeatmapView {
  platform::foundation::SharedList<BlockedProfileSession::Ptr> sessions;
  std::optional<platform::foundation::Date> selectedDate;
  std::function<void(platform::foundation::Date)> onDateSelected;
  int daysToShow = 28;

  struct LegendEntry {
    const char* label;
    double opacity;
  };
  static const std::vector<LegendEntry>& legend();
  // The opacity of the theme colour for h hours of focus; none for a day without focus (gray).
  static std::optional<double> intensityOpacity(double hours);

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
