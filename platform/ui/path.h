#pragma once
// A vector path: lines, quadratic and cubic curves, arcs and closed shapes, recorded as
// elements and written as SVG path data.

#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

class Path {
 public:
  Path& move(Point to);
  Path& addLine(Point to);
  Path& addQuadCurve(Point to, Point control);
  Path& addCurve(Point to, Point control1, Point control2);
  // Angles in degrees, clockwise as on screen (y grows downwards).
  Path& addArc(Point center, double radius, double startDegrees, double endDegrees, bool clockwise);
  Path& addRect(Rect r);
  Path& addEllipse(Rect r);
  Path& closeSubpath();

  const Json& elements() const { return elements_; }
  bool empty() const { return elements_.empty(); }
  // SVG path data ("M 0 0 L 10 0 ...").
  std::string svgData() const;
  bool operator==(const Path&) const = default;

 private:
  Json elements_ = Json::array();
};

}  // namespace platform::ui
