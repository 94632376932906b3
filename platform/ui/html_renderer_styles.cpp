// CSS for recorded values: numbers, colours, gradients, materials, fonts, alignment.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

#include "platform/ui/html_writer.h"

namespace platform::ui::html {

// Six significant digits, as a stream prints a double by default, without a stream's cost
// (this runs for nearly every length on the page) and whatever the process's locale.
std::string num(double v) {
  // Catches negative zero and rounding remnants, which would otherwise print as "-0" or with an
  // exponent.
  if (std::fabs(v) < 1e-9) return "0";
  // Whole numbers take the quick integer route. The bound keeps the cast in range and matches the
  // six digits: 1234567 falls through and prints as 1.23457e+06.
  if (std::fabs(v) < 1e6 && v == std::trunc(v)) return std::to_string(static_cast<long>(v));
  char buffer[32];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

std::string px(double v) { return num(v) + "px"; }

std::string pct(double v) { return num(v * 100) + "%"; }

// Takes code points up to U+FFFF and writes one to three bytes. U+00E9 becomes C3 A9: the upper
// bits go into the lead byte, the low six into the continuation byte.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80)
    out += char(c);
  else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// Leaves the separate opacity field out on purpose: cssColor mixes it in, while the SVG code
// writes it as an attribute of its own. A name is preferred over rgb values.
std::string cssBaseColor(const Json& c) {
  if (auto named = c.find("name"); named != c.end()) {
    const std::string& name = named->get_ref<const std::string&>();
    if (name == "clear") return "transparent";
    std::string css;
    // Nine is the length of the text around the name, so the string is allocated at most once.
    css.reserve(name.size() + 9);
    css += "var(--c-";
    css += name;
    css += ')';
    return css;
  }
  if (c.contains("rgb")) {
    const Json& v = c["rgb"];
    // Channels are stored from 0 to 1 and need four entries, alpha last. A channel of 0.5 gives
    // 127.5 and is rounded to 128; alpha isn't scaled.
    return "rgba(" + num(std::round(v[0].get<double>() * 255)) + "," +
           num(std::round(v[1].get<double>() * 255)) + "," +
           num(std::round(v[2].get<double>() * 255)) + "," + num(v[3].get<double>()) + ")";
  }
  return "currentColor";
}

// A named colour is a CSS variable whose value isn't known here, so opacity is applied by mixing
// with transparent: 0.4 gives a 40% share of the colour.
std::string cssColor(const Json& c) {
  std::string base = cssBaseColor(c);
  double opacity = c.value("opacity", 1.0);
  if (opacity >= 1 || base == "transparent") return base;
  return "color-mix(in srgb, " + base + " " + num(opacity * 100) + "%, transparent)";
}

// CSS accepts an angle but no end points, and its gradient line always runs through the centre.
// The stops are therefore projected onto that line, treating the box as a unit square.
std::string linearGradientCss(const Json& g) {
  const double sx = g["start"]["x"], sy = g["start"]["y"], ex = g["end"]["x"], ey = g["end"]["y"];
  const double dx = ex - sx, dy = ey - sy;
  const double length = std::hypot(dx, dy);
  // CSS angles start at upwards and turn clockwise, while y grows downwards. Top to bottom is dx
  // 0, dy 1, which gives 180 degrees; coincident points get the same direction.
  double radians = length > 0 ? std::atan2(dx, -dy) : 3.14159265358979;
  const double ux = std::sin(radians), uy = -std::cos(radians);
  const double line = std::fabs(ux) + std::fabs(uy);  // CSS gradient line of a unit square
  auto along = [&](double px_, double py_) {
    // Distance from the centre along the line, as a share of its length, with the centre at 0.5.
    // For a vertical gradient starting at y 0.25, the first stop lands at 25%.
    return ((px_ - 0.5) * ux + (py_ - 0.5) * uy) / line + 0.5;
  };
  std::string out = "linear-gradient(" + num(radians * 180 / 3.14159265358979) + "deg";
  for (const auto& s : g["stops"]) {
    const double l = s["location"];
    out += ", " + cssColor(s["color"]) + " " + pct(along(sx + l * dx, sy + l * dy));
  }
  return out + ")";
}

std::string radialGradientCss(const Json& g) {
  const double start = g.value("startRadius", 0.0), end = g.value("endRadius", 100.0);
  std::string out = "radial-gradient(circle " + px(end) + " at " + pct(g["center"]["x"]) + " " +
                    pct(g["center"]["y"]);
  for (const auto& s : g["stops"]) {
    // Percentages are relative to the end radius, so the start radius is folded into each stop:
    // radii 20 and 100 with a location of 0.5 give 60, written as 60%. An end radius of 0 skips
    // the division.
    const double r = start + s["location"].get<double>() * (end - start);
    out += ", " + cssColor(s["color"]) + " " + (end > 0 ? pct(r / end) : "0%");
  }
  return out + ")";
}

// Gives a value without a property name. A material yields only its colour variable here; callers
// that want the blur check isMaterial first and use materialCss, which returns complete
// declarations.
std::string cssPaint(const Json& style) {
  if (style.contains("color")) return cssColor(style["color"]);
  if (style.contains("linearGradient")) return linearGradientCss(style["linearGradient"]);
  if (style.contains("radialGradient")) return radialGradientCss(style["radialGradient"]);
  if (style.contains("material")) return "var(--material)";
  return "currentColor";
}

bool isMaterial(const Json& style) { return style.is_object() && style.contains("material"); }

std::string materialCss(const Json& style) {
  std::string name = style.value("material", "regular");
  // An unlisted name gets the same blur as regular, 18.
  double blur = name == "ultraThin" ? 8 : name == "thin" ? 12 : name == "thick" ? 24 : 18;
  return "background:var(--material);backdrop-filter:blur(" + px(blur) +
         ");-webkit-backdrop-filter:blur(" + px(blur) + ");";
}

namespace {
// A template because Json and Props share no type here, only a value(key, fallback) call. The two
// radiusCss overloads expose it.
template <class Shape>
std::string shapeRadiusCss(const Shape& shape) {
  std::string kind = shape.value("shape", "rectangle");
  if (kind == "roundedRectangle")
    return "border-radius:" + px(shape.value("cornerRadius", 0.0)) + ";";
  // CSS shrinks oversized radii until they fit, so any huge value gives round ends: a 100 by 40
  // box ends up with 20px.
  if (kind == "capsule") return "border-radius:9999px;";
  if (kind == "circle" || kind == "ellipse") return "border-radius:50%;";
  return "";
}
}  // namespace

std::string radiusCss(const Json& shape) { return shapeRadiusCss(shape); }
std::string radiusCss(const Props& shape) { return shapeRadiusCss(shape); }

std::string weightCss(const std::string& name) {
  static const std::map<std::string, int> weights = {
      {"ultraLight", 100}, {"thin", 200}, {"light", 300}, {"regular", 400}, {"medium", 500},
      {"semibold", 600},   {"bold", 700}, {"heavy", 800}, {"black", 900}};
  auto it = weights.find(name);
  return std::to_string(it == weights.end() ? 400 : it->second);
}

std::string designCss(const std::string& design) {
  if (design == "rounded") return "font-family:ui-rounded,'SF Pro Rounded',system-ui,sans-serif;";
  if (design == "monospaced") return "font-family:ui-monospace,monospace;";
  if (design == "serif") return "font-family:ui-serif,Georgia,serif;";
  return "";
}

// A style takes precedence over a size. An unknown style writes no font-size, so the inherited one
// stays.
std::string fontCss(const Json& f) {
  static const std::map<std::string, std::pair<double, int>> styles = {
      {"largeTitle", {34, 400}}, {"title", {28, 400}},    {"title2", {22, 400}},
      {"title3", {20, 400}},     {"headline", {17, 600}}, {"subheadline", {15, 400}},
      {"body", {17, 400}},       {"callout", {16, 400}},  {"footnote", {13, 400}},
      {"caption", {12, 400}},    {"caption2", {11, 400}}};
  std::string css;
  int weight = 400;
  if (f.contains("style")) {
    auto it = styles.find(f["style"]);
    if (it != styles.end()) {
      css += "font-size:" + px(it->second.first) + ";";
      weight = it->second.second;
    }
  } else if (f.contains("size")) {
    css += "font-size:" + px(f["size"]) + ";";
  }
  // A weight other than regular is fixed. Otherwise the --fw variable decides, so an enclosing
  // element can set it, and the style's own weight is merely the fallback, 600 for headline.
  if (f.contains("weight") && f["weight"] != "regular")
    css += "font-weight:" + weightCss(f["weight"]) + ";";
  else
    css += "font-weight:var(--fw," + std::to_string(weight) + ");";
  css += designCss(f.value("design", "default"));
  if (f.value("monospacedDigit", false)) css += "font-variant-numeric:tabular-nums;";
  if (f.value("italic", false)) css += "font-style:italic;";
  return css;
}

// Writes its declarations in the same order as the Json overload, so a change to one usually needs
// the same in the other.
std::string fontCss(const Font& f) {
  // In one string: every text on the page is drawn in a font.
  std::string css;
  css.reserve(64);
  int weight = 400;
  css += "font-size:";
  if (f.style) {
    css += px(pointSize(*f.style));
    // Headline is the one style in the Json overload's table whose weight differs from 400; a new
    // exception there has to be repeated here.
    if (*f.style == TextStyle::headline) weight = 600;
  } else {
    css += px(f.size);
  }
  css += ';';
  if (f.weight && *f.weight != Weight::regular) {
    css += "font-weight:";
    css += weightCss(toString(*f.weight));
    css += ';';
  } else {
    css += "font-weight:var(--fw,";
    css += std::to_string(weight);
    css += ");";
  }
  css += designCss(toString(f.design));
  if (f.monospacedDigit) css += "font-variant-numeric:tabular-nums;";
  if (f.italic) css += "font-style:italic;";
  return css;
}

std::string flexAlign(const std::string& a) {
  if (a == "leading" || a == "top") return "flex-start";
  if (a == "trailing" || a == "bottom") return "flex-end";
  if (a == "firstTextBaseline" || a == "lastTextBaseline") return "baseline";
  return "center";
}

// Splits a combined name into horizontal and vertical parts; a part that isn't named stays
// centred. "bottomTrailing" gives flex-end for both, "top" gives center and flex-start.
std::pair<std::string, std::string> alignParts(const std::string& a) {
  std::string h = "center", v = "center";
  // The first letter is left out so that both "leading" and "topLeading" match.
  if (a.find("eading") != std::string::npos) h = "flex-start";
  if (a.find("railing") != std::string::npos) h = "flex-end";
  if (a.rfind("top", 0) == 0) v = "flex-start";
  if (a.rfind("bottom", 0) == 0) v = "flex-end";
  return {h, v};
}

// Horizontal goes to align-items and vertical to justify-content, which is right only for a flex
// container laid out as a column.
std::string boxAlign(const std::string& a) {
  auto [h, v] = alignParts(a);
  return "align-items:" + h + ";justify-content:" + v + ";";
}

// In a grid justify-items is the horizontal axis, so the two parts are assigned the other way
// round from boxAlign.
std::string layerAlign(const std::string& a) {
  auto [h, v] = alignParts(a);
  auto grid = [](const std::string& x) {
    return x == "flex-start" ? "start" : x == "flex-end" ? "end" : "center";
  };
  return std::string("justify-items:") + grid(h) + ";align-items:" + grid(v) + ";";
}

// The product wraps at 64 bits, which is well defined for unsigned numbers. Equal text gives equal
// hex digits on every run, so ids built from it stay the same between renders.
std::string fnv(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  std::ostringstream s;
  s << std::hex << h;
  return s.str();
}

// Each class brings its own leading space, so the result can be appended directly to another class
// name.
std::string fillClasses(Fill f) { return std::string(f.x ? " fx" : "") + (f.y ? " fy" : ""); }

// Works on a copy: the caller's value keeps its axis, and the other inherited fields pass through
// unchanged.
Inherited outsideStacks(Inherited in) {
  in.axis = StackAxis::none;
  return in;
}

}  // namespace platform::ui::html
