#pragma once
// The sizes and places a widget is drawn in. The system tells the view which one through the
// environment, so one view draws every family the widget offers.

#include <optional>
#include <string_view>

#include "platform/ui/environment.h"
#include "platform/ui/geometry.h"

namespace platform::widgets {

enum class WidgetFamily {
  systemSmall,
  systemMedium,
  systemLarge,
  systemExtraLarge,
  accessoryCircular,
  accessoryRectangular,
  accessoryInline,
};

std::string_view rawValue(WidgetFamily family);  // "systemSmall", ...
std::optional<WidgetFamily> widgetFamilyFromRawValue(std::string_view raw);

// The family being rendered; a view outside a widget sees systemSmall.
inline const ui::EnvironmentKey<WidgetFamily> widgetFamily{"widgetFamily",
                                                           WidgetFamily::systemSmall};

// The size the home screen and the lock screen give each family, in points.
ui::Size displaySize(WidgetFamily family);

}  // namespace platform::widgets
