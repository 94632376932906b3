#pragma once
// Sheets that open as tall as their content: applied to a sheet's content, it offers a detent
// of the measured content height and large, follows the content while the user leaves the sheet
// at that detent, and stays where the user dragged it. Until a height is known the sheet offers
// `fallbackDetents`, starting at medium when they contain it, else at large.

#include <vector>

#include "platform/ui/ui.h"

namespace murvi {

struct ContentSizedSheetPresentation {
  platform::ui::View content;
  std::vector<platform::ui::Detent> fallbackDetents;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

platform::ui::View contentSizedSheet(platform::ui::View content,
                                     std::vector<platform::ui::Detent> fallbackDetents = {
                                         platform::ui::Detent::medium(),
                                         platform::ui::Detent::large()});

}  // namespace murvi
