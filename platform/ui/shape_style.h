#pragma once
// What fills a shape or colours content: a colour, a linear or radial gradient, or a material
// (the platform's translucent blur). Recorded as data; the renderer approximates materials.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/color.h"

namespace platform::ui {

struct GradientStop {
  Color color;
  double location = 0;
  bool operator==(const GradientStop&) const = default;
};

struct LinearGradient {
  std::vector<GradientStop> stops;
  UnitPoint startPoint = UnitPoint::top();
  UnitPoint endPoint = UnitPoint::bottom();
  // Evenly spaced colours.
  static LinearGradient colors(const std::vector<Color>& colors, UnitPoint start, UnitPoint end);
  bool operator==(const LinearGradient&) const = default;
};

struct RadialGradient {
  std::vector<GradientStop> stops;
  UnitPoint center = UnitPoint::center();
  double startRadius = 0;
  double endRadius = 100;
  static RadialGradient colors(const std::vector<Color>& colors, UnitPoint center,
                               double startRadius, double endRadius);
  bool operator==(const RadialGradient&) const = default;
};

enum class Material { ultraThin, thin, regular, thick, ultraThick, bar };
std::string toString(Material m);

// Its recorded form is made once and shared by the views that use the style, never changed.
class ShapeStyle {
 public:
  ShapeStyle(const Color& c);           // NOLINT: colours are styles
  ShapeStyle(const LinearGradient& g);  // NOLINT
  ShapeStyle(const RadialGradient& g);  // NOLINT
  ShapeStyle(Material m);               // NOLINT
  const Json& json() const { return *json_; }
  const std::shared_ptr<const Json>& shared() const { return json_; }
  bool operator==(const ShapeStyle& other) const {
    return json_ == other.json_ || *json_ == *other.json_;
  }

 private:
  std::shared_ptr<const Json> json_;
};

inline void to_json(Json& j, const ShapeStyle& s) { j = s.json(); }

}  // namespace platform::ui
