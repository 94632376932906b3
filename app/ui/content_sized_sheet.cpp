/*
 * Turns height reports from the sheet's content into the detents on offer and the selected one.
 * The content finds the reporter in its environment and calls it with a name and a height; the
 * reporter stores the height under that name and reduces all of them to one. Changing that state
 * leads body to offer the new detents.
 */
#include "app/ui/content_sized_sheet.h"

#include <algorithm>
#include <map>

#include "app/ui/sheet_content_height_key.h"

namespace murvi {

using namespace platform::ui;

View ContentSizedSheetPresentation::body(Context& ctx) const {
  const bool hasMedium = std::find(fallbackDetents.begin(), fallbackDetents.end(),
                                   Detent::medium()) != fallbackDetents.end();
  auto contentHeight = ctx.state<double>("contentHeight", 0);
  auto selectedDetent =
      ctx.state<Detent>("selectedDetent", hasMedium ? Detent::medium() : Detent::large());
  auto reports = ctx.state<std::map<std::string, double>>("reports", {});

  SheetContentHeightKey::Reporter reporter = [contentHeight, selectedDetent, reports](
                                                 const std::string& from,
                                                 std::optional<double> height) {
    auto all = reports.get();
    // A missing height withdraws that name's report; withdrawing an unknown name changes nothing.
    if (height)
      all[from] = *height;
    else if (!all.erase(from))
      return;
    reports.set(all);
    double combined = SheetContentHeightKey::defaultValue;
    bool first = true;
    for (const auto& [id, h] : all) {
      combined = first ? h : SheetContentHeightKey::reduce(combined, h);
      first = false;
    }
    if (combined == contentHeight.get()) return;  // the combined value did not change

    const double previous = contentHeight.get();
    // This must be worked out before contentHeight is overwritten. If 300 was selected and the
    // content grows to 420, the selection follows; if the user had chosen large, it stays. A
    // previous height of 0 means none was known, so the first one is always selected.
    const bool movedAway = previous != 0 && !(selectedDetent.get() == Detent::height(previous));
    contentHeight.set(combined);
    if (combined > 0 && !movedAway)
      selectedDetent.set(Detent::height(combined));
    else if (combined == 0)
      selectedDetent.set(Detent::large());
  };

  std::vector<Detent> detents =
      contentHeight.get() > 0
          ? std::vector<Detent>{Detent::height(contentHeight.get()), Detent::large()}
          : fallbackDetents;
  return content.environment(SheetContentHeightKey::reporter, reporter)
      .presentationDetents(detents, selectedDetent)
      .presentationDragIndicator(Visibility::visible);
}

View contentSizedSheet(View content, std::vector<Detent> fallbackDetents) {
  return embed(ContentSizedSheetPresentation{std::move(content), std::move(fallbackDetents)});
}

}  // namespace murvi
