#pragma once
// Containers: navigation stack and links, toolbars, lists, forms, sections and ForEach.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/content.h"
#include "platform/ui/view.h"

namespace platform::ui {

// Shows `root`, and on top of it the destinations pushed by its links and presented
// navigationDestination modifiers.
View NavigationStack(View root);
// A stack whose pushed destinations are the values of `path`: appending pushes the destination
// declared for the value's type (navigationDestination<T>), removing pops; the back button and
// dismiss() write the shorter path back.
View NavigationStack(Binding<NavigationPath> path, View root);
// The same over a list of values of one type.
template <class T>
View NavigationStack(Binding<std::vector<T>> path, View root) {
  Binding<NavigationPath> typed([path] { return NavigationPath(path.get()); },
                                [path](const NavigationPath& p) { path.set(p.values<T>()); });
  return NavigationStack(typed, std::move(root));
}
View NavigationLink(View label, View destination);
View NavigationLink(const std::string& title, View destination);
// Pushes `value` on the path of the stack around it.
template <class T>
View NavigationLink(View label, T value) {
  return View("NavigationLink", Json{{"pushesValue", true}}, {std::move(label)})
      .withValue(NavigationPath::Element::of(std::move(value)));
}
template <class T>
View NavigationLink(const std::string& title, T value) {
  return NavigationLink(Text(title), std::move(value)).prop("label", title);
}

// Placement: "automatic", "topBarLeading", "topBarTrailing", "principal", "bottomBar",
// "cancellationAction", "confirmationAction", "keyboard".
View ToolbarItem(const std::string& placement, View content);

View List(std::vector<View> children);
View Form(std::vector<View> children);
View Section(std::vector<View> children, std::optional<std::string> header = std::nullopt,
             std::optional<std::string> footer = std::nullopt);
View Section(std::vector<View> children, View header, std::optional<View> footer = std::nullopt);
View DisclosureGroup(const std::string& title, Binding<bool> isExpanded,
                     std::vector<View> children);

// One child per item, each identified by `key(item)`, so rows keep their state when the list
// is reordered. Attach .onDelete / .onMove to the result for editable lists.
template <class Item, class KeyFn, class RowFn>
View ForEach(const std::vector<Item>& items, KeyFn key, RowFn row) {
  std::vector<View> rows;
  rows.reserve(items.size());
  for (const auto& item : items) rows.push_back(View(row(item)).id(Json(key(item))));
  return View("ForEach", Json{{"count", items.size()}}, std::move(rows));
}

// Rows identified by their index.
View ForEachIndex(int count, const std::function<View(int)>& row);

// A ForEach that builds only the rows near what the page shows of it (see LazyRows in
// layout.h); give each row its own `.id` to keep its state when the list is reordered.
View LazyForEach(std::size_t count, std::function<View(std::size_t)> row);

}  // namespace platform::ui
