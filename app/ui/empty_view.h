#pragma once
// The visible placeholder of a screen or list with nothing to show: a large grey symbol over a
// short heading, in the vertical middle of the space. (Not the framework's invisible empty
// view: that one is platform::ui::EmptyView().)

#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct EmptyView {
  std::string iconName;
  std::string headingText;  // shown verbatim

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
