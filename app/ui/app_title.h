#pragma once
// A title text with a given font, weight and side margins.

#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct AppTitle {
  std::string title;
  platform::ui::Font font = platform::ui::Font::largeTitle();
  platform::ui::Weight fontWeight = platform::ui::Weight::bold;
  double horizontalPadding = 0;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
