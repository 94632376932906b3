#include "platform/ui/layout.h"

namespace platform::ui {

namespace {
Json spacingJson(std::optional<double> spacing) {
  return spacing ? Json(*spacing) : Json();
}
// A stack's properties, set key by key: a braced list of pairs builds each pair as an array
// first, and every stack of every row of a list is made on every frame.
Json stackJson(std::string alignment, std::optional<double> spacing) {
  Json j = Json::object();
  j["alignment"] = std::move(alignment);
  j["spacing"] = spacingJson(spacing);
  return j;
}
Json gridJson(const std::vector<GridItem>& items) {
  Json out = Json::array();
  for (const auto& g : items) {
    Json j{{"kind", g.kind}, {"minimum", g.minimum}, {"maximum", lengthJson(g.maximum)},
           {"alignment", toString(g.alignment)}};
    if (g.spacing) j["spacing"] = *g.spacing;
    out.push_back(j);
  }
  return out;
}
}  // namespace

View VStack(std::vector<View> children, HorizontalAlignment alignment,
            std::optional<double> spacing) {
  return View("VStack", stackJson(toString(alignment), spacing), std::move(children));
}

View HStack(std::vector<View> children, VerticalAlignment alignment, std::optional<double> spacing) {
  return View("HStack", stackJson(toString(alignment), spacing), std::move(children));
}

View ZStack(std::vector<View> children, Alignment alignment) {
  return View("ZStack", Json{{"alignment", toString(alignment)}}, std::move(children));
}

View LazyVStack(std::vector<View> children, HorizontalAlignment alignment,
                std::optional<double> spacing) {
  return View("LazyVStack", stackJson(toString(alignment), spacing), std::move(children));
}

View LazyHStack(std::vector<View> children, VerticalAlignment alignment,
                std::optional<double> spacing) {
  return View("LazyHStack", stackJson(toString(alignment), spacing), std::move(children));
}

View Group(std::vector<View> children) { return View("Group", Json::object(), std::move(children)); }

View Spacer(std::optional<double> minLength) {
  Json props = Json::object();
  props["minLength"] = spacingJson(minLength);
  return View("Spacer", std::move(props));
}

View Divider() { return View("Divider"); }
View EmptyView() { return View(); }

View ScrollView(View content, Axis axis, bool showsIndicators) {
  return View("ScrollView", Json{{"axis", toString(axis)}, {"showsIndicators", showsIndicators}},
              {std::move(content)});
}

View LazyVGrid(std::vector<GridItem> columns, std::vector<View> children,
               HorizontalAlignment alignment, std::optional<double> spacing) {
  return View("LazyVGrid",
              Json{{"columns", gridJson(columns)}, {"alignment", toString(alignment)},
                   {"spacing", spacingJson(spacing)}},
              std::move(children));
}

View LazyHGrid(std::vector<GridItem> rows, std::vector<View> children, VerticalAlignment alignment,
               std::optional<double> spacing) {
  return View("LazyHGrid",
              Json{{"rows", gridJson(rows)}, {"alignment", toString(alignment)},
                   {"spacing", spacingJson(spacing)}},
              std::move(children));
}

View ViewThatFits(std::vector<View> children, std::optional<Axis> axis) {
  return View("ViewThatFits", Json{{"axis", axis ? Json(toString(*axis)) : Json("both")}},
              std::move(children));
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
  return View("GeometryReader").withBuilder([content](Context& ctx) {
    return content(GeometryProxy{ctx.proposedSize(), ctx.safeAreaInsets()});
  });
}

View ColorView(const Color& color) { return View("Color", Json{{"color", color}}); }

}  // namespace platform::ui
