#pragma once
// Containers: navigation stack and links, toolbars, lists, forms, sections and ForEach.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/content.h"
#include "platform/ui/view.h"

namespace platform::ui {

// Shows `root`, and on top of it the destinations pushed by its links and presented
// navigationDestination modifiers.
View NavigationStack(View root);
View NavigationLink(View label, View destination);
View NavigationLink(const std::string& title, View destination);

// Placement: "automatic", "topBarLeading", "topBarTrailing", "principal", "bottomBar",
// "cancellationAction", "confirmationAction", "keyboard".
View ToolbarItem(const std::string& placement, View content);

View List(std::vector<View> children);
View Form(std::vector<View> children);
View Section(std::vector<View> children, std::optional<std::string> header = std::nullopt,
             std::optional<std::string> footer = std::nullopt);
View Section(std::vector<View> children, View header, std::optional<View> footer = std::nullopt);
View DisclosureGroup(const std::string& title, Binding<bool> isExpanded, std::vector<View> children);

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

}  // namespace platform::ui
