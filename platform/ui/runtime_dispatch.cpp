// Inputs on nodes: checked against what the node takes, handed to its action, then the parts
// of the window the action may have changed are evaluated again.
#include <vector>

#include "platform/ui/input_message.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using namespace std::string_view_literals;

Runtime::DispatchResult Runtime::dispatch(const InputMessage& input) {
  const std::string& action = input.action;
  if (action == "visibleRect") return moveLazyWindow(input);
  const Node* node = find(input.node);
  if (!node) return {false, "no node \"" + input.node + "\""};
  if (action == "size") {
    measured_[input.node] = Size{input.value.value("width", 0.0), input.value.value("height", 0.0)};
    if (input.value.contains("safeAreaInsets"))
      measuredSafeArea_[input.node] = input.value["safeAreaInsets"].get<EdgeInsets>();
    dirty_ = true;
    update();
    return {};
  }
  bool passive = action == "dismiss" || action == "selectDetent";
  if (action == "dismiss" && node->kind == "Alert")
    return {false, "an alert closes only through its buttons"};
  if (action == "dismiss" && node->props.value("interactiveDismissDisabled", false))
    return {false, "interactive dismissal is disabled for \"" + input.node + "\""};
  if (!passive && node->disabled) return {false, "\"" + input.node + "\" is disabled"};
  if (!passive && (node->hidden || node->props.value("hitTestingDisabled", false)))
    return {false, "\"" + input.node + "\" does not take input"};
  if (action == "selectDetent" && node->props.contains("detents") &&
      !offersDetent(node->props.nested("detents"), input.value))
    return {false, "\"" + input.node + "\" does not offer the detent " + input.value.dump()};
  auto it = node->actions.find(action);
  if (it == node->actions.end())
    return {false, "\"" + input.node + "\" (" + node->kind + ") has no action \"" + action + "\""};
  ActionHandler handler = it->second;  // the node goes away with the next evaluation
  Json value = input.value;
  if ((action == "dragChanged" || action == "dragEnded") && value.is_null()) {
    // A click without a location lands in the middle of the view.
    auto measured = measured_.find(input.node);
    const Size size = measured != measured_.end() ? measured->second : estimateSize(*node, window_);
    const Json middle = Point{size.width / 2, size.height / 2};
    value = Json{{"startLocation", middle}, {"location", middle}};
  }
  // The content of the innermost presentation around the node (not the presentation itself).
  // Alerts, dialogs and exporters close by themselves after their buttons, which the screen
  // presenting them shows: none of those is counted.
  std::string presentation;
  {
    std::vector<Node*> path;
    pathTo(tree_, input.node, path);
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
      if (isPresentationOf(*path[i - 1], path[i]))
        presentation = path[i]->kind == "Sheet"sv || path[i]->kind == "FullScreenCover"sv
                           ? path[i + 1]->id
                           : std::string();
  }
  handler(value);
  // An input in a presentation changes what the presentation shows: the screen beneath it is
  // resolved again only where it read what the action changed. Elsewhere every body of the
  // window is, since an action may change what no record of reads names; only a component
  // handed the inputs it had, with nothing it read changed, keeps what it made.
  if (bodies_ && !presentation.empty() && bodies_->records.count(presentation)) {
    bodies_->changed.insert(presentation);
  } else if (bodies_) {
    auto outside = bodies_->records.find(Bodies::kOutside);
    bool outermost = false;
    if (outside != bodies_->records.end())
      for (const auto& r : outside->second.registrations)
        if (!r.inner.empty()) {
          bodies_->changed.insert(r.inner);
          outermost = true;
        }
    if (!outermost) bodies_->all = true;
  }
  dirty_ = true;
  updateChanged();
  return {};
}
}  // namespace platform::ui
