/*
 * Turns colours, materials and gradients into the JSON a ShapeStyle holds, under a key that tells
 * which of them it is. Colour and material styles share immutable JSON through caches kept per
 * thread, so the lookups take no lock; gradients build theirs anew each time. The colors factories
 * space their stops evenly before the gradient is recorded.
 */
#include "platform/ui/shape_style.h"

#include <array>

namespace platform::ui {

namespace {
// Three colours land at 0, 0.5 and 1. A single one is put at 0, as dividing by size - 1 would be 0
// / 0; an empty list gives no stops.
std::vector<GradientStop> evenly(const std::vector<Color>& colors) {
  std::vector<GradientStop> stops;
  for (size_t i = 0; i < colors.size(); ++i)
    stops.push_back({colors[i], colors.size() < 2 ? 0.0 : double(i) / double(colors.size() - 1)});
  return stops;
}
// Stops keep the order and locations they came with, neither sorted nor clamped.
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

ShapeStyle::ShapeStyle(const Color& c) {
  // A screen draws with a few colours many times over (a chart's bars, a list's rows): the
  // recorded form of the last few is kept on each thread, not made again for every view.
  struct Recent {
    Color color;
    std::shared_ptr<const Json> json;
  };
  static thread_local std::array<Recent, 8> recent;
  static thread_local std::size_t next = 0;
  for (const Recent& r : recent) {
    // A slot not yet filled has null json; without that test its default colour could match and
    // leave json_ null.
    if (r.json && r.color == c) {
      json_ = r.json;
      return;
    }
  }
  json_ = std::make_shared<const Json>(Json{{"color", c}});
  recent[next] = {c, json_};
  // Slots are overwritten in turn, so the ninth distinct colour replaces the first. A hit doesn't
  // move its entry: age since insertion decides, not use.
  next = (next + 1) % recent.size();
}

ShapeStyle::ShapeStyle(Material m) {
  // Made once for each material on each thread: rows draw on the same few over and over.
  static thread_local std::array<std::shared_ptr<const Json>, 6> made;
  const auto index = static_cast<std::size_t>(m);
  // A number beyond the six slots bypasses the cache, here and when storing, and its JSON is built
  // each time.
  if (index < made.size() && made[index]) {
    json_ = made[index];
    return;
  }
  json_ = std::make_shared<const Json>(Json{{"material", toString(m)}});
  if (index < made.size()) made[index] = json_;
}

ShapeStyle::ShapeStyle(const LinearGradient& g)
    : json_(std::make_shared<const Json>(
          Json{{"linearGradient",
                {{"stops", stopsJson(g.stops)}, {"start", g.startPoint}, {"end", g.endPoint}}}})) {}

ShapeStyle::ShapeStyle(const RadialGradient& g)
    : json_(std::make_shared<const Json>(Json{{"radialGradient",
                                               {{"stops", stopsJson(g.stops)},
                                                {"center", g.center},
                                                {"startRadius", g.startRadius},
                                                {"endRadius", g.endRadius}}}})) {}

}  // namespace platform::ui
