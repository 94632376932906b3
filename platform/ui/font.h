#pragma once
// Fonts as screens ask for them: a text style that follows the user's text size, or a fixed
// size, each with weight, design and monospaced digits.

#include <optional>
#include <string>

#include "platform/ui/geometry.h"

namespace platform::ui {

enum class TextStyle {
  largeTitle,
  title,
  title2,
  title3,
  headline,
  subheadline,
  body,
  callout,
  footnote,
  caption,
  caption2
};
enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class Design { standard, rounded, serif, monospaced };

std::string toString(TextStyle s);
std::string toString(Weight w);
std::string toString(Design d);
// Point size of a text style at the default text size.
double pointSize(TextStyle s);

struct Font {
  std::optional<TextStyle> style{};  // absent: a fixed `size`
  double size = 17;
  std::optional<Weight> weight{};
  Design design = Design::standard;
  bool monospacedDigit = false;
  bool italic = false;

  static Font system(TextStyle s) {
    Font f;
    f.style = s;
    return f;
  }
  static Font system(double size, Weight w = Weight::regular, Design d = Design::standard) {
    Font f;
    f.size = size;
    f.weight = w;
    f.design = d;
    return f;
  }
  static Font largeTitle() { return system(TextStyle::largeTitle); }
  static Font title() { return system(TextStyle::title); }
  static Font title2() { return system(TextStyle::title2); }
  static Font title3() { return system(TextStyle::title3); }
  static Font headline() { return system(TextStyle::headline); }
  static Font subheadline() { return system(TextStyle::subheadline); }
  static Font body() { return system(TextStyle::body); }
  static Font callout() { return system(TextStyle::callout); }
  static Font footnote() { return system(TextStyle::footnote); }
  static Font caption() { return system(TextStyle::caption); }
  static Font caption2() { return system(TextStyle::caption2); }

  Font weighted(Weight w) const {
    Font f = *this;
    f.weight = w;
    return f;
  }
  Font bold() const { return weighted(Weight::bold); }
  Font withDesign(Design d) const {
    Font f = *this;
    f.design = d;
    return f;
  }
  Font monospacedDigits() const {
    Font f = *this;
    f.monospacedDigit = true;
    return f;
  }
  Font italicized() const {
    Font f = *this;
    f.italic = true;
    return f;
  }
  double resolvedSize() const { return style ? pointSize(*style) : size; }

  bool operator==(const Font&) const = default;
};

// {"style":"headline"} or {"size":48}, plus "weight", "design", "monospacedDigit", "italic"
// when set.
void to_json(Json& j, const Font& f);

}  // namespace platform::ui
