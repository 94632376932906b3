#pragma once
// The Live Activity of a running session: the attributes fixed when it is requested and the
// content state the main program replaces as breaks, pauses, theme or icon change. Both cross
// to the widget extension in keyed JSON, so the keys are the field names exactly.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"

namespace murvi {

struct MurviWidgetAttributes {
  struct ContentState {
    platform::foundation::Date startTime;
    // While a break or pause runs: when it ends; otherwise the session's expected end.
    std::optional<platform::foundation::Date> expectedEndTime;
    bool isBreakActive = false;
    std::optional<platform::foundation::Date> breakStartTime;
    std::optional<platform::foundation::Date> breakEndTime;
    double usedBreakDurationInSeconds = 0;
    bool isPauseActive = false;
    std::optional<platform::foundation::Date> pauseStartTime;
    std::optional<platform::foundation::Date> pauseEndTime;
    std::optional<std::string> themeColorName;
    // Absent while the primary icon is in use.
    std::optional<std::string> appIconName;

    bool operator==(const ContentState&) const = default;
  };

  std::string name;
  std::string message;

  bool operator==(const MurviWidgetAttributes&) const = default;
};

void to_json(platform::foundation::Json& j, const MurviWidgetAttributes& a);
void from_json(const platform::foundation::Json& j, MurviWidgetAttributes& a);
void to_json(platform::foundation::Json& j, const MurviWidgetAttributes::ContentState& s);
void from_json(const platform::foundation::Json& j, MurviWidgetAttributes::ContentState& s);

}  // namespace murvi

template <>
struct std::hash<murvi::MurviWidgetAttributes::ContentState> {
  std::size_t operator()(const murvi::MurviWidgetAttributes::ContentState& s) const noexcept;
};
