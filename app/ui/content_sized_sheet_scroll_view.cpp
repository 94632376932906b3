/*
 * Measures the content and passes its height on to the sheet. Geometry and inset callbacks write
 * to view state, body computes the total from it, and a change of that total is sent to the
 * reporter from the environment under this view's identity.
 */
#include "app/ui/content_sized_sheet_scroll_view.h"

#include <cmath>
#include <optional>

#include "app/ui/sheet_content_height_key.h"

namespace murvi {

using namespace platform::ui;

View ContentSizedSheetScrollView::body(Context& ctx) const {
  auto topInset = ctx.state<double>("topInset", 0);
  auto measured = ctx.state<std::optional<double>>("contentHeight", std::nullopt);
  auto report = ctx.env(SheetContentHeightKey::reporter);
  const std::string reporter = ctx.identity();

  // Nothing is reported before the content has been laid out once.
  std::optional<double> reported;
  // A height of 412.3 with an inset of 20 is reported as 433; rounding down would leave the
  // content slightly too tall for the sheet.
  if (auto h = measured.get()) reported = std::ceil(*h + topInset.get());

  View measuredContent =
      (content ? content() : platform::ui::EmptyView())
          .frame(Frame{.maxWidth = infinity})
          .fixedSize(false, true)
          .onGeometryChange([measured](Size size) { measured.set(size.height); });

  return ScrollView(measuredContent, Axis::vertical, true)
      .scrollIndicators(Visibility::visible)
      .modifier("scrollBounceBehavior", Json{{"behavior", "basedOnSize"}, {"axes", "vertical"}})
      // The host reports the scroll view's safe-area insets as they change.
      .action("safeAreaInsets",
              [topInset](const Json& insets) { topInset.set(insets.value("top", 0.0)); })
      .onChangeJson(
          reported ? Json(*reported) : Json(),
          [report, reporter](const Json&, const Json& height) {
            // Before the first measurement the value is a JSON null, which the number test filters
            // out.
            if (report && height.is_number()) report(reporter, height.get<double>());
          },
          true)
      .onDisappear([report, reporter] {
        // Withdraws the height under the same name, so a vanished view no longer counts.
        if (report) report(reporter, std::nullopt);
      });
}

}  // namespace murvi
