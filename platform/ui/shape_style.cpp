#include "platform/ui/shape_style.h"

namespace platform::ui {

namespace {
std::vector<GradientStop> evenly(const std::vector<Color>& colors) {
  std::vector<GradientStop> stops;
  for (size_t i = 0; i < colors.size(); ++i)
    stops.push_back({colors[i], colors.size() < 2 ? 0.0 : double(i) / double(colors.size() - 1)});
  return stops;
}
Json stopsJson(const std::vector<GradientStop>& stops) {
  Json out = Json::array();
  for (const auto& s : stops) out.push_back(Json{{"color", s.color}, {"location", s.location}});
  return out;
}
}  // namespace

LinearGradient LinearGradient::colors(const std::vector<Color>& colors, UnitPoint start,
                                      UnitPoint end) {
  return LinearGradient{evenly(colors), start, end};
}

RadialGradient RadialGradient::colors(const std::vector<Color>& colors, UnitPoint center,
                                      double startRadius, double endRadius) {
  return RadialGradient{evenly(colors), center, startRadius, endRadius};
}

std::string toString(Material m) {
  switch (m) {
    case Material::ultraThin:
      return "ultraThin";
    case Material::thin:
      return "thin";
    case Material::regular:
      return "regular";
    case Material::thick:
      return "thick";
    case Material::ultraThick:
      return "ultraThick";
    case Material::bar:
      return "bar";
  }
  return "regular";
}

ShapeStyle::ShapeStyle(const LinearGradient& g)
    : json_(Json{{"linearGradient",
                  {{"stops", stopsJson(g.stops)}, {"start", g.startPoint}, {"end", g.endPoint}}}}) {
}

ShapeStyle::ShapeStyle(const RadialGradient& g)
    : json_(Json{{"radialGradient",
                  {{"stops", stopsJson(g.stops)},
                   {"center", g.center},
                   {"startRadius", g.startRadius},
                   {"endRadius", g.endRadius}}}}) {}

}  // namespace platform::ui
