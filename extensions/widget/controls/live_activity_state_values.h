#pragma once
// What every Live Activity presentation derives from the pushed content state: the logo for
// the app icon in use, the timer to show, and the running pause or break while its end lies
// ahead. Pure; the theme colour by name is ThemeManager::colorNamed.

#include <optional>
#include <string>

#include "core/model/murvi_widget_attributes.h"
#include "core/model/session_timer.h"
#include "platform/foundation/date.h"

namespace murvi {

struct LiveActivityStateValues {
  using ContentState = MurviWidgetAttributes::ContentState;
  static constexpr const char* kAttributesType = "MurviWidgetAttributes";

  static std::string logoImageName(const ContentState& state);
  // Pause start, else break start, else the start moved on by the finished breaks; ends at the
  // state's expected end.
  static SessionTimer sessionTimer(const ContentState& state);
  // From the pause's (or break's) start to the expected end, while that end is after both
  // `now` and the start.
  static std::optional<SessionTimer::Range> pauseOrBreakInterval(const ContentState& state,
                                                                 platform::foundation::Date now);
};

}  // namespace murvi
