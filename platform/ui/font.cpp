/*
 * Turns font values into the names and JSON that recorded nodes carry, and gives text styles their
 * point sizes. The JSON writer builds on the name functions and leaves out whatever is unset or
 * standard, so a plain font stays short. The names are part of the output, so changing one changes
 * what readers of the JSON must accept.
 */
#include "platform/ui/font.h"

#include "platform/foundation/json_coding.h"

namespace platform::ui {

std::string toString(TextStyle s) {
  switch (s) {
    case TextStyle::largeTitle:
      return "largeTitle";
    case TextStyle::title:
      return "title";
    case TextStyle::title2:
      return "title2";
    case TextStyle::title3:
      return "title3";
    case TextStyle::headline:
      return "headline";
    case TextStyle::subheadline:
      return "subheadline";
    case TextStyle::body:
      return "body";
    case TextStyle::callout:
      return "callout";
    case TextStyle::footnote:
      return "footnote";
    case TextStyle::caption:
      return "caption";
    case TextStyle::caption2:
      return "caption2";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "body";
}

std::string toString(Weight w) {
  switch (w) {
    case Weight::ultraLight:
      return "ultraLight";
    case Weight::thin:
      return "thin";
    case Weight::light:
      return "light";
    case Weight::regular:
      return "regular";
    case Weight::medium:
      return "medium";
    case Weight::semibold:
      return "semibold";
    case Weight::bold:
      return "bold";
    case Weight::heavy:
      return "heavy";
    case Weight::black:
      return "black";
  }
  return "regular";
}

std::string toString(Design d) {
  switch (d) {
    case Design::standard:
      // The name differs from the enumerator, since default is a C++ keyword.
      return "default";
    case Design::rounded:
      return "rounded";
    case Design::serif:
      return "serif";
    case Design::monospaced:
      return "monospaced";
  }
  return "default";
}

double pointSize(TextStyle s) {
  switch (s) {
    case TextStyle::largeTitle:
      return 34;
    case TextStyle::title:
      return 28;
    case TextStyle::title2:
      return 22;
    case TextStyle::title3:
      return 20;
    case TextStyle::headline:
      return 17;
    case TextStyle::subheadline:
      return 15;
    case TextStyle::body:
      return 17;
    case TextStyle::callout:
      return 16;
    case TextStyle::footnote:
      return 13;
    case TextStyle::caption:
      return 12;
    case TextStyle::caption2:
      return 11;
  }
  // Same size as body, matching the name fallback above.
  return 17;
}

void to_json(Json& j, const Font& f) {
  j = Json::object();
  // A style wins over the size: with both set, only the style is written and the size is dropped.
  if (f.style)
    j["style"] = toString(*f.style);
  else
    j["size"] = f.size;
  // Tests presence, not value: Font::system(48) sets regular itself, so it gives
  // {"size":48,"weight":"regular"}, while a font made from a style has no weight key.
  if (f.weight) j["weight"] = toString(*f.weight);
  if (f.design != Design::standard) j["design"] = toString(f.design);
  if (f.monospacedDigit) j["monospacedDigit"] = true;
  if (f.italic) j["italic"] = true;
}

}  // namespace platform::ui
