/*
 * Converts the geometry values to and from JSON and names the alignments. Sizes, points and insets
 * are written as objects with one number per field, and a geometry proxy nests two of those
 * through the same overloads. Reading is lenient: a missing field becomes 0, so partial input
 * still gives a complete value.
 */
#include "platform/ui/geometry.h"

#include "platform/foundation/json_coding.h"

namespace platform::ui {

// Tests each single edge in a fixed order, so the same set gives the same array however it was
// combined: trailing|leading is 2|8 = 10 and gives ["leading","trailing"]. A set with no bits
// gives an empty array.
Json edgesJson(Edge edges) {
  Json out = Json::array();
  if (contains(edges, Edge::top)) out.push_back("top");
  if (contains(edges, Edge::leading)) out.push_back("leading");
  if (contains(edges, Edge::bottom)) out.push_back("bottom");
  if (contains(edges, Edge::trailing)) out.push_back("trailing");
  return out;
}

std::string toString(HorizontalAlignment a) {
  switch (a) {
    case HorizontalAlignment::leading:
      return "leading";
    case HorizontalAlignment::center:
      return "center";
    case HorizontalAlignment::trailing:
      return "trailing";
  }
  // Only a value outside the enumerators gets here.
  return "center";
}

std::string toString(VerticalAlignment a) {
  switch (a) {
    case VerticalAlignment::top:
      return "top";
    case VerticalAlignment::center:
      return "center";
    case VerticalAlignment::bottom:
      return "bottom";
    case VerticalAlignment::firstTextBaseline:
      return "firstTextBaseline";
    case VerticalAlignment::lastTextBaseline:
      return "lastTextBaseline";
  }
  return "center";
}

std::string toString(Alignment a) {
  switch (a) {
    case Alignment::center:
      return "center";
    case Alignment::leading:
      return "leading";
    case Alignment::trailing:
      return "trailing";
    case Alignment::top:
      return "top";
    case Alignment::bottom:
      return "bottom";
    case Alignment::topLeading:
      return "topLeading";
    case Alignment::topTrailing:
      return "topTrailing";
    case Alignment::bottomLeading:
      return "bottomLeading";
    case Alignment::bottomTrailing:
      return "bottomTrailing";
  }
  return "center";
}

std::string toString(TextAlignment a) {
  switch (a) {
    case TextAlignment::leading:
      return "leading";
    case TextAlignment::center:
      return "center";
    case TextAlignment::trailing:
      return "trailing";
  }
  // Text falls back to leading, where the other alignments fall back to center.
  return "leading";
}

std::string toString(Axis a) { return a == Axis::horizontal ? "horizontal" : "vertical"; }

void to_json(Json& j, const Size& s) { j = Json{{"width", s.width}, {"height", s.height}}; }
void to_json(Json& j, const Point& p) { j = Json{{"x", p.x}, {"y", p.y}}; }
// Has the same shape as a Point, so the JSON alone does not tell a fraction of a shape from a
// position.
void to_json(Json& j, const UnitPoint& p) { j = Json{{"x", p.x}, {"y", p.y}}; }
void to_json(Json& j, const EdgeInsets& e) {
  j = Json{{"top", e.top}, {"leading", e.leading}, {"bottom", e.bottom}, {"trailing", e.trailing}};
}
// Overwrites all four fields, so nothing from the earlier value of e survives a missing key.
void from_json(const Json& j, EdgeInsets& e) {
  e.top = j.value("top", 0.0);
  e.leading = j.value("leading", 0.0);
  e.bottom = j.value("bottom", 0.0);
  e.trailing = j.value("trailing", 0.0);
}
void to_json(Json& j, const GeometryProxy& g) {
  j = Json{{"size", g.size}, {"safeAreaInsets", g.safeAreaInsets}};
}
void from_json(const Json& j, GeometryProxy& g) {
  const Json& size = j.value("size", Json::object());
  // With no size object, the empty default makes both lookups miss and the size is 0 by 0.
  g.size = Size{size.value("width", 0.0), size.value("height", 0.0)};
  // Goes through the EdgeInsets reader above, so absent insets become four zeros.
  g.safeAreaInsets = j.value("safeAreaInsets", Json::object()).get<EdgeInsets>();
}

}  // namespace platform::ui
