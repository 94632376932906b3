#pragma once
// Plain geometry values of the interface layer: sizes, points, edges, alignments.

#include <string>

#include "platform/foundation/json_fwd.h"

namespace platform::ui {

using Json = platform::foundation::Json;

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  bool operator==(const Rect&) const = default;
};

// Distances from each edge: the safe area's insets (the status bar, the home indicator and
// what screens add with safeAreaInset / safeAreaPadding).
struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  bool operator==(const EdgeInsets&) const = default;
};

// A unit point inside a shape, (0,0) top leading, (1,1) bottom trailing.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
  bool operator==(const UnitPoint&) const = default;
};

// Edge sets as bit flags, so `Edge::horizontal` is leading|trailing.
enum class Edge : unsigned {
  top = 1,
  leading = 2,
  bottom = 4,
  trailing = 8,
  horizontal = 2 | 8,
  vertical = 1 | 4,
  all = 15,
};
constexpr Edge operator|(Edge a, Edge b) {
  return static_cast<Edge>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(Edge set, Edge e) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(e)) == static_cast<unsigned>(e);
}
// ["top","leading",...] for recorded modifiers.
Json edgesJson(Edge edges);

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };
enum class Alignment {
  center,
  leading,
  trailing,
  top,
  bottom,
  topLeading,
  topTrailing,
  bottomLeading,
  bottomTrailing
};
enum class TextAlignment { leading, center, trailing };
enum class Axis { horizontal, vertical };

std::string toString(HorizontalAlignment a);
std::string toString(VerticalAlignment a);
std::string toString(Alignment a);
std::string toString(TextAlignment a);
std::string toString(Axis a);

// The space a view was given and its safe area, as a geometry reader or
// View::onGeometryChange sees them.
struct GeometryProxy {
  Size size;
  EdgeInsets safeAreaInsets;
};

void to_json(Json& j, const Size& s);
void to_json(Json& j, const Point& p);
void to_json(Json& j, const UnitPoint& p);
void to_json(Json& j, const EdgeInsets& e);
// Missing edges read as 0.
void from_json(const Json& j, EdgeInsets& e);
void to_json(Json& j, const GeometryProxy& g);
void from_json(const Json& j, GeometryProxy& g);

}  // namespace platform::ui
