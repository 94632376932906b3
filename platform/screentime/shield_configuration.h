#pragma once
// What the blocking screen shows over a shielded item: the extension fills one in, the system
// draws it. Every part is optional; a missing part keeps the system's own look.

#include <optional>
#include <string>

namespace platform::screentime {

// sRGB components 0...1.
struct ShieldColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static ShieldColor white(double alpha = 1) { return {1, 1, 1, alpha}; }
  static ShieldColor black() { return {0, 0, 0, 1}; }
  bool operator==(const ShieldColor&) const = default;
};

// The platform's blur styles by raw value.
enum class ShieldBlurStyle : int { extraLight = 0, light = 1, dark = 2 };

// An image drawn from one emoji, centred in a square of `side` points.
struct ShieldIcon {
  std::string emoji;
  double side = 0;
  bool operator==(const ShieldIcon&) const = default;
};

struct ShieldLabel {
  std::string text;
  ShieldColor color;
  bool operator==(const ShieldLabel&) const = default;
};

struct ShieldConfiguration {
  std::optional<ShieldBlurStyle> backgroundBlurStyle;
  std::optional<ShieldColor> backgroundColor;
  std::optional<ShieldIcon> icon;
  std::optional<ShieldLabel> title;
  std::optional<ShieldLabel> subtitle;
  std::optional<ShieldLabel> primaryButtonLabel;
  std::optional<ShieldColor> primaryButtonBackgroundColor;
  std::optional<ShieldLabel> secondaryButtonLabel;
  bool operator==(const ShieldConfiguration&) const = default;
};

// The configuration as the system reads it, one JSON object: the labels as plain texts under
// "title", "subtitle", "primaryButtonLabel" and "secondaryButtonLabel" (what a host draws
// first), and the full look under "style". Bytes of a text that are not UTF-8 are replaced, as
// in every program's answer.
std::string jsonText(const ShieldConfiguration& c);

}  // namespace platform::screentime
