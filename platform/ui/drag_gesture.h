#pragma once
// A drag on a view, in the view's own coordinates (points from its top leading corner). It is
// recognised once the finger has moved `minimumDistance` points from where it came down;
// before that neither callback runs. With a minimum distance of 0 a tap is a drag that ends
// where it started.
//
//   pane.gesture(DragGesture(0).onEnded([](const DragValue& v) { crackAt(v.location); }))
//
// The host sends "dragChanged" and "dragEnded" inputs with {"startLocation":{x,y},
// "location":{x,y}} (or a bare {x,y}, where the drag starts and ends); an input without a
// value (a plain click) lands in the middle of the view.

#include <cmath>
#include <functional>

#include "platform/ui/geometry.h"

namespace platform::ui {

struct DragValue {
  Point startLocation;
  Point location;
  Size translation() const { return {location.x - startLocation.x, location.y - startLocation.y}; }
  bool operator==(const DragValue&) const = default;
};

struct DragGesture {
  explicit DragGesture(double minimumDistance = 10) : minimumDistance(minimumDistance) {}
  DragGesture onChanged(std::function<void(const DragValue&)> action) const {
    DragGesture g = *this;
    g.changed = std::move(action);
    return g;
  }
  DragGesture onEnded(std::function<void(const DragValue&)> action) const {
    DragGesture g = *this;
    g.ended = std::move(action);
    return g;
  }

  double minimumDistance = 10;
  std::function<void(const DragValue&)> changed;
  std::function<void(const DragValue&)> ended;
};

}  // namespace platform::ui
