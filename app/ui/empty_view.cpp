/*
 * Builds the placeholder as one vertical stack, where the spacers above and below share the spare
 * height and so hold symbol and heading in the middle.
 */
#include "app/ui/empty_view.h"

namespace murvi {

namespace ui = platform::ui;

ui::View EmptyView::body(ui::Context&) const {
  return ui::VStack({
      ui::Spacer(),
      ui::SystemImage(iconName).resizable().scaledToFit().frame(100, 100).foreground(
          ui::Color::gray()),
      ui::Text(headingText)
          .font(ui::Font::headline())
          .multilineTextAlignment(ui::TextAlignment::center)
          .foreground(ui::Color::secondary())
          .padding(),
      ui::Spacer(),
  });
}

}  // namespace murvi
