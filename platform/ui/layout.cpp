/*
 * Builds the layout views: stacks, grids, spacers, scroll views and size-dependent content. Each
 * function turns its arguments into named properties, with alignments and axes written as strings,
 * and hands them with the children to a View of the matching kind. Stack properties come from
 * small per-thread caches, while grids build theirs on each call. Two views defer their content:
 * the counted lazy stack carries a row function, and the geometry reader carries a builder that
 * needs a context.
 */
#include "platform/ui/layout.h"

namespace platform::ui {

namespace {
// An unset spacing becomes an empty value, not 0, so the property stays present and "not given"
// remains distinct from "no gap".
PropValue spacingValue(std::optional<double> spacing) {
  return spacing ? PropValue(*spacing) : PropValue();
}
Json spacingJson(std::optional<double> spacing) { return spacing ? Json(*spacing) : Json(); }
// Every stack of every row of a list is made on every frame, with one of a few alignments and
// spacings.
template <class StackAlignment>
Props stackProps(StackAlignment alignment, std::optional<double> spacing) {
  // Each alignment type has its own cache, shared by the plain and lazy stacks that use it: VStack
  // and LazyVStack with equal alignment and spacing ask for the same entry. Being per thread, it
  // needs no lock. The key must cover everything the properties are built from, so a new property
  // needs a place in the key too.
  static thread_local RecentProps<std::pair<StackAlignment, std::optional<std::uint64_t>>> recent;
  // An unset spacing keeps an empty key, so it cannot be confused with a spacing of 0.
  const auto spacingKey = spacing ? std::optional(numberKey(*spacing)) : std::nullopt;
  return recent.get({alignment, spacingKey}, [&] {
    return Props{{"alignment", toString(alignment)}, {"spacing", spacingValue(spacing)}};
  });
}
Json gridJson(const std::vector<GridItem>& items) {
  Json out = Json::array();
  for (const auto& g : items) {
    Json j{{"kind", g.kind},
           {"minimum", g.minimum},
           {"maximum", lengthJson(g.maximum)},
           {"alignment", toString(g.alignment)}};
    // An item without its own spacing has no "spacing" key at all, unlike the grid's spacing,
    // which is written as null when unset.
    if (g.spacing) j["spacing"] = *g.spacing;
    out.push_back(j);
  }
  return out;
}
}  // namespace

View VStack(std::vector<View> children, HorizontalAlignment alignment,
            std::optional<double> spacing) {
  return View("VStack", stackProps(alignment, spacing), std::move(children));
}

View HStack(std::vector<View> children, VerticalAlignment alignment,
            std::optional<double> spacing) {
  return View("HStack", stackProps(alignment, spacing), std::move(children));
}

View ZStack(std::vector<View> children, Alignment alignment) {
  // Alignment is the sole property here, so it serves as the whole key.
  static thread_local RecentProps<Alignment> recent;
  return View("ZStack",
              recent.get(alignment,
                         [&] {
                           return Props{{"alignment", toString(alignment)}};
                         }),
              std::move(children));
}

View LazyVStack(std::vector<View> children, HorizontalAlignment alignment,
                std::optional<double> spacing) {
  return View("LazyVStack", stackProps(alignment, spacing), std::move(children));
}

View LazyVStack(std::size_t count, std::function<View(std::size_t)> row,
                HorizontalAlignment alignment, std::optional<double> spacing) {
  // No row is built here. The view has no children, just the count and the row function, so
  // whatever that function captures by reference must outlive the view.
  return View("LazyVStack", stackProps(alignment, spacing))
      .withValue(LazyRows{count, std::move(row)});
}

View LazyHStack(std::vector<View> children, VerticalAlignment alignment,
                std::optional<double> spacing) {
  return View("LazyHStack", stackProps(alignment, spacing), std::move(children));
}

View Group(std::vector<View> children) { return View("Group", {}, std::move(children)); }

View Spacer(std::optional<double> minLength) {
  return View("Spacer", Props{{"minLength", spacingValue(minLength)}});
}

View Divider() { return View("Divider"); }
View EmptyView() { return View(); }

View ScrollView(View content, Axis axis, bool showsIndicators) {
  return View("ScrollView", Props{{"axis", toString(axis)}, {"showsIndicators", showsIndicators}},
              {std::move(content)});
}

View LazyVGrid(std::vector<GridItem> columns, std::vector<View> children,
               HorizontalAlignment alignment, std::optional<double> spacing) {
  return View("LazyVGrid",
              Json{{"columns", gridJson(columns)},
                   {"alignment", toString(alignment)},
                   {"spacing", spacingJson(spacing)}},
              std::move(children));
}

View LazyHGrid(std::vector<GridItem> rows, std::vector<View> children, VerticalAlignment alignment,
               std::optional<double> spacing) {
  return View("LazyHGrid",
              Json{{"rows", gridJson(rows)},
                   {"alignment", toString(alignment)},
                   {"spacing", spacingJson(spacing)}},
              std::move(children));
}

View ViewThatFits(std::vector<View> children, std::optional<Axis> axis) {
  // With no axis given, the property is the word "both" rather than an empty value.
  return View("ViewThatFits", Props{{"axis", axis ? toString(*axis) : std::string("both")}},
              std::move(children));
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
  // The content function is copied into the builder because it runs later, once a context can
  // supply the proposed size and safe area insets.
  return View("GeometryReader").withBuilder([content](Context& ctx) {
    return content(GeometryProxy{ctx.proposedSize(), ctx.safeAreaInsets()});
  });
}

View ColorView(const Color& color) { return View("Color", Props{{"color", color}}); }

}  // namespace platform::ui
