#include "platform/widgets/widget_view.h"

#include "platform/ui/content.h"
#include "platform/ui/layout.h"

namespace platform::widgets {

using ui::Json;
using ui::View;

View widgetURL(const View& view, const std::string& url) {
  return view.modifier("widgetURL", Json{{"url", url}});
}

View widgetAccentable(const View& view, bool accentable) {
  return view.modifier("widgetAccentable", Json{{"accentable", accentable}});
}

View fullColorRendering(const View& view) {
  return view.modifier("widgetAccentedRenderingMode", Json{{"mode", "fullColor"}});
}

View containerBackground(const View& view, const View& background, ui::Alignment alignment) {
  return view.background(background, alignment)
      .modifier("containerBackground", Json{{"placement", "widget"}});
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
