#pragma once
// How the system turns a widget's view into what it shows: evaluated once, for one family, one
// appearance and one moment (the entry's date), into a view tree that crosses to the host.
// Timer texts and progress rings in such a tree are not frozen at that moment: the host
// recomputes them from their date ranges whenever it draws, as the system advances them by
// itself between timeline entries.

#include <functional>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/ui/environment.h"
#include "platform/ui/geometry.h"
#include "platform/ui/node.h"
#include "platform/ui/view.h"
#include "platform/widgets/activity_family.h"
#include "platform/widgets/widget_family.h"

namespace platform::widgets {

struct WidgetRenderRequest {
  std::optional<WidgetFamily> family;  // none: not a widget family (a Live Activity)
  ui::Size size{158, 158};
  ui::ColorScheme colorScheme = ui::ColorScheme::light;
  foundation::Date date;  // the moment timer texts are evaluated at
  bool isActivityFullscreen = false;
  std::optional<ActivityFamily>
      activityFamily;  // a Live Activity's presentation outside the island
};

// True while the system shows a Live Activity full screen (StandBy).
inline const ui::EnvironmentKey<bool> isActivityFullscreen{"isActivityFullscreen", false};

// Evaluates the view for the request and hands its node tree to `use`, which must not keep it.
void evaluateWidget(const ui::View& view, const WidgetRenderRequest& request,
                    const std::function<void(const ui::Node&)>& use);

// The frame tree (platform::app::frameTree) of the view.
foundation::Json renderWidgetTree(const ui::View& view, const WidgetRenderRequest& request);

// Rewrites every timer text and timer progress view of a frame tree for `now`.
void refreshTimers(foundation::Json& tree, foundation::Date now);

// The one property refreshTimers sets on a node whose "timer" property is `timer`: "fraction"
// (a number) where the node has one, otherwise "text". None where the timer has no date range
// and no reference date.
struct TimerReading {
  const char* key;
  foundation::Json value;
};
std::optional<TimerReading> readTimer(const foundation::Json& timer, bool hasFraction,
                                      foundation::Date now);

// A timer property's dates, read once for readings at many moments: at() reads as readTimer.
struct TimerDates {
  explicit TimerDates(const foundation::Json& timer);

  // The property a reading sets ("fraction" or "text"); nullptr where there is no reading.
  const char* key(bool hasFraction) const;
  std::optional<TimerReading> at(bool hasFraction, foundation::Date now) const;

  // The member as written, read at each reading so that one that is not a boolean fails there
  // as it does in readTimer; discarded where the timer has none.
  foundation::Json countsDown;
  std::optional<foundation::Date> start;
  std::optional<foundation::Date> end;
  std::optional<foundation::Date> reference;
};

}  // namespace platform::widgets
