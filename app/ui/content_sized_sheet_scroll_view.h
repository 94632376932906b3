#pragma once
// The root of a sheet's content that measures it: a vertical scroll view whose content takes
// the full width and its ideal height, and which reports that height plus its own top
// safe-area inset, rounded up, as the SheetContentHeightKey.

#include <functional>

#include "platform/ui/ui.h"

namespace murvi {

struct ContentSizedSheetScrollView {
  std::function<platform::ui::View()> content;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
