/*
 * Builds the nodes for navigation, toolbars, lists, sections and repeated rows. Children that show
 * at once are passed to the node, while link destinations, navigation paths and lazy rows travel
 * beside it as deferred views or values. The bindings handed in stay the owners of path and
 * expansion state; nothing is stored here.
 */
#include "platform/ui/containers.h"

#include "platform/ui/layout.h"

namespace platform::ui {

View NavigationStack(View root) {
  return View("NavigationStack", Json::object(), {std::move(root)});
}

View NavigationStack(Binding<NavigationPath> path, View root) {
  return View("NavigationStack", Json{{"typedPath", true}}, {std::move(root)}).withValue(path);
}

// The label is the link's only child; the destination is attached as deferred, so it doesn't
// appear among the children.
View NavigationLink(View label, View destination) {
  return View("NavigationLink", Json::object(), {std::move(label)})
      .withDeferred({std::move(destination)});
}

View NavigationLink(const std::string& title, View destination) {
  return NavigationLink(Text(title), std::move(destination)).prop("label", title);
}

View ToolbarItem(const std::string& placement, View content) {
  return View("ToolbarItem", Json{{"placement", placement}}, {std::move(content)});
}

View List(std::vector<View> children) { return View("List", Json::object(), std::move(children)); }
View Form(std::vector<View> children) { return View("Form", Json::object(), std::move(children)); }

View Section(std::vector<View> children, std::optional<std::string> header,
             std::optional<std::string> footer) {
  Json props = Json::object();
  if (header) props["header"] = *header;
  if (footer) props["footer"] = *footer;
  return View("Section", props, std::move(children));
}

// Header and footer views travel as the content of modifiers, which keeps them out of the
// section's rows.
View Section(std::vector<View> children, View header, std::optional<View> footer) {
  Modifier h{"sectionHeader"};
  h.content.push_back(std::move(header));
  View v = View("Section", Json::object(), std::move(children)).modifier(std::move(h));
  if (footer) {
    Modifier f{"sectionFooter"};
    f.content.push_back(std::move(*footer));
    v = v.modifier(std::move(f));
  }
  return v;
}

View DisclosureGroup(const std::string& title, Binding<bool> isExpanded,
                     std::vector<View> children) {
  // Read once while building: a closed group records its title and state but drops the children it
  // was given.
  bool open = isExpanded.get();
  return View("DisclosureGroup", Json{{"title", title}, {"isExpanded", open}},
              open ? std::move(children) : std::vector<View>{})
      .action("toggle", [isExpanded](const Json&) { isExpanded.set(!isExpanded.get()); });
}

View ForEachIndex(int count, const std::function<View(int)>& row) {
  std::vector<View> rows;
  // The index is the row's identity, so state stays with the position, not the item. A count of
  // zero or less gives no rows.
  for (int i = 0; i < count; ++i) rows.push_back(row(i).id(i));
  return View("ForEach", Json{{"count", count}}, std::move(rows));
}

// No row is built here; the count and the row function are handed on together, so whatever `row`
// captures must outlive this call.
View LazyForEach(std::size_t count, std::function<View(std::size_t)> row) {
  return View("ForEach", Json{{"count", count}}).withValue(LazyRows{count, std::move(row)});
}

}  // namespace platform::ui
