/*
 * Ties one scanner presentation to the time the view is on screen: appearing presents it and
 * stores its token, and later settings changes and the dismissal use that token to reach the same
 * presentation.
 */
#include "platform/codes/code_scanner_view.h"

namespace platform::codes {

using namespace platform::ui;

View CodeScannerView::body(Context& ctx) const {
  auto token = ctx.state<CameraScanner::Token>("scannerToken", 0);
  // Local copies, so that the callbacks hold values and not a pointer to this view struct.
  auto settings = this->settings;
  auto completion = this->completion;
  Json props = settings.json();
  return View("CodeScanner", props)
      .onAppear([token, settings, completion] {
        token.set(CameraScanner::shared().present(settings, completion));
      })
      .onChangeJson(props,
                    [token, settings](const Json&, const Json&) {
                      CameraScanner::shared().update(token.get(), settings);
                    })
      .onDisappear([token] { CameraScanner::shared().dismiss(token.get()); });
}

}  // namespace platform::codes
