#pragma once
// A compact pill-shaped button: optional symbol, optional picture and a text on a glass
// background (ultra-thin material on systems without glass). Taps give a light impact first.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct RoundedButton {
  std::string text;  // empty: no text
  std::function<void()> action;
  platform::ui::Color backgroundColor;  // callers' choice; the glass is drawn instead
  platform::ui::Color textColor;
  platform::ui::Font font = platform::ui::Font::body();
  platform::ui::Weight fontWeight = platform::ui::Weight::regular;
  std::optional<std::string> iconName;
  std::optional<std::string> imageName;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// The kit's glass behind `content` in a continuous rounded rectangle: the platform's regular
// glass where the system has it, the ultra-thin material elsewhere.
platform::ui::View glassBackground(const platform::ui::View& content, double cornerRadius,
                                   const platform::ui::Context& ctx);

}  // namespace murvi
