/*
 * Records drawing steps as JSON objects in a list and turns that list into SVG path text. Each
 * builder call appends to elements_ and returns the path, so calls chain and their order is the
 * drawing order. svgData() picks the objects apart by their "op", so a key or op name changed in a
 * builder must change there too; an op it does not know writes nothing.
 */
#include "platform/ui/path.h"

#include <cmath>
#include <sstream>

namespace platform::ui {

namespace {
Json pt(Point p) { return Json::array({p.x, p.y}); }
}  // namespace

Path& Path::move(Point to) {
  elements_.push_back(Json{{"op", "move"}, {"to", pt(to)}});
  return *this;
}
Path& Path::addLine(Point to) {
  elements_.push_back(Json{{"op", "line"}, {"to", pt(to)}});
  return *this;
}
Path& Path::addQuadCurve(Point to, Point control) {
  elements_.push_back(Json{{"op", "quad"}, {"to", pt(to)}, {"control", pt(control)}});
  return *this;
}
Path& Path::addCurve(Point to, Point c1, Point c2) {
  elements_.push_back(
      Json{{"op", "cubic"}, {"to", pt(to)}, {"control1", pt(c1)}, {"control2", pt(c2)}});
  return *this;
}
Path& Path::addArc(Point center, double radius, double start, double end, bool clockwise) {
  elements_.push_back(Json{{"op", "arc"},
                           {"center", pt(center)},
                           {"radius", radius},
                           {"start", start},
                           {"end", end},
                           {"clockwise", clockwise}});
  return *this;
}
// Stored as five plain elements rather than an op of its own, so svgData() needs no case for it.
Path& Path::addRect(Rect r) {
  return move(r.origin)
      .addLine({r.origin.x + r.size.width, r.origin.y})
      .addLine({r.origin.x + r.size.width, r.origin.y + r.size.height})
      .addLine({r.origin.x, r.origin.y + r.size.height})
      .closeSubpath();
}
Path& Path::addEllipse(Rect r) {
  elements_.push_back(
      Json{{"op", "ellipse"}, {"rect", {r.origin.x, r.origin.y, r.size.width, r.size.height}}});
  return *this;
}
Path& Path::closeSubpath() {
  elements_.push_back(Json{{"op", "close"}});
  return *this;
}

std::string Path::svgData() const {
  std::ostringstream out;
  auto p = [&](const Json& a) { out << a[0].get<double>() << ' ' << a[1].get<double>(); };
  constexpr double kPi = 3.14159265358979323846;
  for (const auto& e : elements_) {
    std::string op = e["op"];
    if (op == "move") {
      out << "M ";
      p(e["to"]);
      out << ' ';
    } else if (op == "line") {
      out << "L ";
      p(e["to"]);
      out << ' ';
    } else if (op == "quad") {
      out << "Q ";
      p(e["control"]);
      out << ' ';
      p(e["to"]);
      out << ' ';
    } else if (op == "cubic") {
      out << "C ";
      p(e["control1"]);
      out << ' ';
      p(e["control2"]);
      out << ' ';
      p(e["to"]);
      out << ' ';
    } else if (op == "close") {
      out << "Z ";
    } else if (op == "arc") {
      double cx = e["center"][0], cy = e["center"][1], r = e["radius"];
      double a0 = double(e["start"]) * kPi / 180, a1 = double(e["end"]) * kPi / 180;
      bool cw = e["clockwise"];
      // Angles grow clockwise because y grows downwards. A negative difference is wrapped by full
      // turns: 0 to 90 degrees sweeps 90 when clockwise, but -90 and so 270 when not, which sets
      // the large-arc flag below.
      double sweep = cw ? a1 - a0 : a0 - a1;
      while (sweep < 0) sweep += 2 * kPi;
      out << "M " << cx + r * std::cos(a0) << ' ' << cy + r * std::sin(a0) << ' ';
      if (sweep >= 2 * kPi - 1e-9) {  // a full circle needs two halves in SVG
        // SVG draws nothing for an arc whose ends coincide, so the first half stops opposite the
        // start and the arc below finishes the turn.
        double mid = a0 + (cw ? kPi : -kPi);
        out << "A " << r << ' ' << r << " 0 1 " << (cw ? 1 : 0) << ' ' << cx + r * std::cos(mid)
            << ' ' << cy + r * std::sin(mid) << ' ';
      }
      out << "A " << r << ' ' << r << " 0 " << (sweep > kPi ? 1 : 0) << ' ' << (cw ? 1 : 0) << ' '
          << cx + r * std::cos(a1) << ' ' << cy + r * std::sin(a1) << ' ';
    } else if (op == "ellipse") {
      double x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
      // Two half arcs from the middle of the left edge and back: the rect 0, 0, 20, 10 gives radii
      // 10 and 5, running from 0 5 to 20 5 and home.
      double rx = w / 2, ry = h / 2;
      out << "M " << x << ' ' << y + ry << " A " << rx << ' ' << ry << " 0 1 0 " << x + w << ' '
          << y + ry << " A " << rx << ' ' << ry << " 0 1 0 " << x << ' ' << y + ry << " Z ";
    }
  }
  std::string s = out.str();
  // Each op above leaves a trailing space; an empty path has none to drop.
  if (!s.empty()) s.pop_back();
  return s;
}

}  // namespace platform::ui
