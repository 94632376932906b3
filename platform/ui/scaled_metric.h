#pragma once
// A length that grows and shrinks with the user's text size, as a text of the given style
// does: its value at the default size ("large") times that style's point size at the user's
// size over its point size at the default.

#include "platform/ui/environment.h"
#include "platform/ui/font.h"

namespace platform::ui {

// Point size of a text style at the user's text size.
double pointSize(TextStyle style, DynamicTypeSize size);

struct ScaledMetric {
  double baseValue = 0;
  TextStyle relativeTo = TextStyle::body;

  double value(DynamicTypeSize size) const;
};

}  // namespace platform::ui
