/*
 * Makes fixed colours from components or hex digits, scales opacity, and records a colour as JSON.
 * An empty name marks a colour as fixed, and to_json branches on that, so fromHex goes through
 * rgb() too.
 */
#include "platform/ui/color.h"

#include <cctype>

#include "platform/foundation/json_coding.h"

namespace platform::ui {

Color Color::rgb(double red, double green, double blue, double alpha) {
  Color c;
  // A default Color is named "clear"; with that name left, isNamed() would hold and the components
  // would not be recorded.
  c.name_.clear();
  c.r_ = red;
  c.g_ = green;
  c.b_ = blue;
  c.a_ = alpha;
  return c;
}

std::optional<Color> Color::fromHex(const std::string& hex) {
  std::string digits = hex;
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // Checked first because stoi throws on a non-digit pair and accepts a sign or leading space.
  for (char ch : digits)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  // "80" gives 128 / 255, about 0.502.
  auto byte = [&](size_t at) { return std::stoi(digits.substr(at, 2), nullptr, 16) / 255.0; };
  return rgb(byte(0), byte(2), byte(4), digits.size() == 8 ? byte(6) : 1.0);
}

Color Color::opacity(double value) const {
  Color c = *this;
  // Multiplies, so calls compound: 0.5 twice gives 0.25.
  c.opacity_ *= value;
  return c;
}

void to_json(Json& j, const Color& c) {
  // Key by key: colours are recorded for every styled view of every frame.
  j = Json::object();
  if (c.isNamed()) {
    j["name"] = c.name();
  } else {
    Json& rgb = j["rgb"] = Json::array();
    rgb.get_ref<Json::array_t&>().reserve(4);
    for (double v : {c.redComponent(), c.greenComponent(), c.blueComponent(), c.alphaComponent()})
      rgb.push_back(v);
  }
  j["opacity"] = c.opacityValue();
}

}  // namespace platform::ui
