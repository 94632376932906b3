#include "platform/widgets/widget_view.h"

#include "platform/ui/component.h"
#include "platform/ui/content.h"
#include "platform/ui/context.h"
#include "platform/ui/layout.h"
#include "platform/widgets/widget_family.h"

namespace platform::widgets {

using ui::Json;
using ui::View;

View widgetURL(const View& view, const std::string& url) {
  return view.modifier("widgetURL", ui::args::Name{url});
}

View widgetAccentable(const View& view, bool accentable) {
  return view.modifier("widgetAccentable", ui::args::Flag{accentable});
}

View fullColorRendering(const View& view) {
  return view.modifier("widgetAccentedRenderingMode", ui::args::Name{"fullColor"});
}

namespace {

// The home screen draws the background under the whole widget and keeps the content inside
// its default margins; the lock screen's accessory families draw neither.
struct WidgetContainer {
  View content;
  View background;
  ui::Alignment alignment = ui::Alignment::center;
  static constexpr double kContentMargin = 16;

  View body(ui::Context& ctx) const {
    auto family = ctx.env(widgetFamily);
    bool accessory = family == WidgetFamily::accessoryCircular ||
                     family == WidgetFamily::accessoryRectangular ||
                     family == WidgetFamily::accessoryInline;
    if (accessory) return content.modifier("containerBackground", ui::args::Name{"widget"});
    return content.padding(kContentMargin)
        .frame(ui::Frame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(background, alignment)
        .modifier("containerBackground", ui::args::Name{"widget"});
  }
};

}  // namespace

View containerBackground(const View& view, const View& background, ui::Alignment alignment) {
  return ui::embed(WidgetContainer{view, background, alignment});
}

View AccessoryWidgetBackground() {
  // The system's backdrop is a frosted disc; a faint primary fill reads the same on either
  // appearance.
  return ui::Circle().fill(ui::Color::primary().opacity(0.14)).prop("accessoryBackground", true);
}

View activityBackgroundTint(const View& view, const std::optional<ui::Color>& color) {
  if (!color) return view.modifier("activityBackgroundTint", Json{{"color", nullptr}});
  return view.background(*color).modifier("activityBackgroundTint", Json{{"color", *color}});
}

}  // namespace platform::widgets
