/*
 * Fills the background with one system colour and ignores the context.
 */
#include "extensions/widget/home_widget/profile_widget_background.h"

namespace murvi {

platform::ui::View ProfileWidgetBackground::body(platform::ui::Context&) const {
  return platform::ui::ColorView(platform::ui::Color::systemBackground());
}

}  // namespace murvi
