#pragma once
// A colour as screens name it: a system colour that follows light and dark (primary,
// secondary, red, ...) or a fixed sRGB value, either at an opacity. The renderer picks the
// light or dark value of system colours.

#include <optional>
#include <string>

#include "platform/ui/geometry.h"

namespace platform::ui {

class Color {
 public:
  Color() = default;  // clear
  static Color named(std::string name) { return Color(std::move(name)); }
  // Components in 0...1.
  static Color rgb(double red, double green, double blue, double alpha = 1.0);
  // "#RRGGBB" or "RRGGBB" (optionally with alpha "RRGGBBAA"); nullopt when unreadable.
  static std::optional<Color> fromHex(const std::string& hex);

  static Color primary() { return named("primary"); }
  static Color secondary() { return named("secondary"); }
  static Color tertiary() { return named("tertiary"); }
  static Color accentColor() { return named("accentColor"); }
  static Color clear() { return named("clear"); }
  static Color black() { return named("black"); }
  static Color white() { return named("white"); }
  static Color gray() { return named("gray"); }
  static Color red() { return named("red"); }
  static Color orange() { return named("orange"); }
  static Color yellow() { return named("yellow"); }
  static Color green() { return named("green"); }
  static Color mint() { return named("mint"); }
  static Color teal() { return named("teal"); }
  static Color cyan() { return named("cyan"); }
  static Color blue() { return named("blue"); }
  static Color indigo() { return named("indigo"); }
  static Color purple() { return named("purple"); }
  static Color pink() { return named("pink"); }
  static Color brown() { return named("brown"); }
  // Platform background colours.
  static Color systemBackground() { return named("systemBackground"); }
  static Color secondarySystemBackground() { return named("secondarySystemBackground"); }
  static Color systemGroupedBackground() { return named("systemGroupedBackground"); }
  static Color secondarySystemGroupedBackground() {
    return named("secondarySystemGroupedBackground");
  }

  Color opacity(double value) const;

  bool isNamed() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  double redComponent() const { return r_; }
  double greenComponent() const { return g_; }
  double blueComponent() const { return b_; }
  double alphaComponent() const { return a_; }
  double opacityValue() const { return opacity_; }

  bool operator==(const Color&) const = default;

 private:
  explicit Color(std::string name) : name_(std::move(name)) {}
  std::string name_ = "clear";
  double r_ = 0, g_ = 0, b_ = 0, a_ = 1;
  double opacity_ = 1;
};

// {"name":"secondary","opacity":0.2} or {"rgb":[r,g,b,a],"opacity":1}.
void to_json(Json& j, const Color& c);

}  // namespace platform::ui
