#pragma once
// An opaque-or-translucent sRGB colour of the theme, free of any interface framework so that
// the extensions can read the theme without linking the screens.

#include <string_view>

namespace murvi {

struct ThemeColor {
  double red = 0;      // 0...1
  double green = 0;    // 0...1
  double blue = 0;     // 0...1
  double opacity = 1;  // 0...1

  bool operator==(const ThemeColor&) const = default;
};

// Reads "#RGB", "#RRGGBB" or "#AARRGGBB" (alpha first). Non-alphanumeric characters are
// stripped from both ends; the digits are read as far as they are hex digits. A text of any
// other length gives the near-black (1, 1, 0, opacity 1, all of 255) the table never uses.
ThemeColor colorFromHex(std::string_view hex);

}  // namespace murvi
