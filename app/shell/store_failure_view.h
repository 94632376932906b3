#pragma once
// What the program shows when its store cannot be opened: the reason, instead of stopping at
// every launch. The store file is left as it was, so nothing in it is lost.

#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct StoreFailureView {
  std::string message;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
