#pragma once
// The sheet that shows a profile's link as a QR code (medium error correction, ten pixels per
// module) to print or save, and offers the image for sharing once it has been drawn.

#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct QRCodeView {
  std::string url;
  std::string profileName;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
