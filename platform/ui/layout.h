#pragma once
// Layout views: stacks, spacers, dividers, scroll views, grids, "first that fits", geometry.

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/context.h"
#include "platform/ui/view.h"

namespace platform::ui {

// Default spacing the platform puts between stack children when none is given.
inline constexpr double kDefaultSpacing = 8;

View VStack(std::vector<View> children, HorizontalAlignment alignment = HorizontalAlignment::center,
            std::optional<double> spacing = std::nullopt);
View HStack(std::vector<View> children, VerticalAlignment alignment = VerticalAlignment::center,
            std::optional<double> spacing = std::nullopt);
View ZStack(std::vector<View> children, Alignment alignment = Alignment::center);
View LazyVStack(std::vector<View> children,
                HorizontalAlignment alignment = HorizontalAlignment::center,
                std::optional<double> spacing = std::nullopt);
// The rows of a lazy stack or a lazy ForEach: how many there are and how to build one. Only
// those near the part of the stack the page shows (plus a margin, half a screen below and a
// quarter of one above) are built; the others stand as empty space of the rows' estimated
// height, so the stack scrolls as if all were there. The
// page reports what it shows of the stack with a "visibleRect" input on it ({"top", "bottom"}
// in the stack's points, "rowHeight" as drawn); until it does, the window's height from the
// stack's top counts as shown. A row keeps its place as its position (or its own `.id`).
struct LazyRows {
  std::size_t count = 0;
  std::function<View(std::size_t)> row;
};
View LazyVStack(std::size_t count, std::function<View(std::size_t)> row,
                HorizontalAlignment alignment = HorizontalAlignment::center,
                std::optional<double> spacing = std::nullopt);
View LazyHStack(std::vector<View> children, VerticalAlignment alignment = VerticalAlignment::center,
                std::optional<double> spacing = std::nullopt);
View Group(std::vector<View> children);
View Spacer(std::optional<double> minLength = std::nullopt);
View Divider();
View EmptyView();
View ScrollView(View content, Axis axis = Axis::vertical, bool showsIndicators = true);

struct GridItem {
  std::string kind = "flexible";  // "fixed", "flexible", "adaptive"
  double minimum = 10;
  double maximum = infinity;
  std::optional<double> spacing{};
  Alignment alignment = Alignment::center;
  static GridItem make(std::string kind, double min, double max) {
    GridItem g;
    g.kind = std::move(kind);
    g.minimum = min;
    g.maximum = max;
    return g;
  }
  static GridItem fixed(double size) { return make("fixed", size, size); }
  static GridItem flexible(double min = 10, double max = infinity) {
    return make("flexible", min, max);
  }
  static GridItem adaptive(double min, double max = infinity) { return make("adaptive", min, max); }
};
View LazyVGrid(std::vector<GridItem> columns, std::vector<View> children,
               HorizontalAlignment alignment = HorizontalAlignment::center,
               std::optional<double> spacing = std::nullopt);
View LazyHGrid(std::vector<GridItem> rows, std::vector<View> children,
               VerticalAlignment alignment = VerticalAlignment::center,
               std::optional<double> spacing = std::nullopt);

// Shows the first child that fits the offered space along `axes` (the last one otherwise).
View ViewThatFits(std::vector<View> children, std::optional<Axis> axis = std::nullopt);

// Fills the offered space and builds its content from that space's size and safe area.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

// Colour as a view: fills the space offered.
View ColorView(const Color& color);

}  // namespace platform::ui
