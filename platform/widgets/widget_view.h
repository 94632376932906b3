#pragma once
// The widget-only parts of drawing: the tap URL, the accent group of tinted rendering, the
// container background, the lock screen's accessory backdrop and the Live Activity's
// background tint. Each is recorded in the view tree with its arguments, as the system reads
// them when it draws; the renderer approximates what a browser can show.

#include <optional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::widgets {

// A tap anywhere on the widget opens this URL in the app.
ui::View widgetURL(const ui::View& view, const std::string& url);
// Joins the accent group when the system tints the widget.
ui::View widgetAccentable(const ui::View& view, bool accentable = true);
// Drawn in full colour even when the system tints the widget.
ui::View fullColorRendering(const ui::View& view);
// The background behind the widget's content margins ("widget" placement). Home-screen
// families get the system's default content margins; accessory families show neither.
ui::View containerBackground(const ui::View& view, const ui::View& background,
                             ui::Alignment alignment = ui::Alignment::center);
// The translucent disc or plate the lock screen draws behind accessory widgets.
ui::View AccessoryWidgetBackground();
// A Live Activity's background; none leaves the system's own.
ui::View activityBackgroundTint(const ui::View& view, const std::optional<ui::Color>& color);

}  // namespace platform::widgets
