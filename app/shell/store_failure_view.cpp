/*
 * Stacks a warning symbol above the failure message, with a spacer at each end to keep them in the
 * middle of the height. The message is shown as given, and the view offers no action.
 */
#include "app/shell/store_failure_view.h"

namespace murvi {

namespace ui = platform::ui;

ui::View StoreFailureView::body(ui::Context&) const {
  return ui::VStack({
                        ui::Spacer(),
                        ui::SystemImage("exclamationmark.triangle.fill")
                            .font(ui::Font::largeTitle())
                            .foreground(ui::Color::red()),
                        ui::Text(message)
                            .multilineTextAlignment(ui::TextAlignment::center)
                            .identifier("storeFailureMessage"),
                        ui::Spacer(),
                    })
      .padding(24)
      .identifier("storeFailure");
}

}  // namespace murvi
