// Inputs on nodes: checked against what the node takes, handed to its action, then the parts
// of the window the action may have changed are evaluated again.
#include <climits>
#include <optional>
#include <vector>

#include "platform/ui/input_message.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using namespace std::string_view_literals;

namespace {

// What the page sends is read as what its action takes. A value of another shape (any client
// of the page's server may send one) is refused before a handler reads it: it can neither end
// the program nor be taken for another input, a string flipping a switch.

bool hasNumber(const Json& v, const char* key) { return v.contains(key) && v[key].is_number(); }
bool numberIfPresent(const Json& v, const char* key) {
  return !v.contains(key) || v[key].is_number();
}
bool isInt(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= INT_MAX;
  return v.is_number_integer() && v.get<std::int64_t>() >= INT_MIN &&
         v.get<std::int64_t>() <= INT_MAX;
}
bool isPoint(const Json& v) { return v.is_object() && hasNumber(v, "x") && hasNumber(v, "y"); }
bool isInsets(const Json& v) {
  return v.is_object() && numberIfPresent(v, "top") && numberIfPresent(v, "leading") &&
         numberIfPresent(v, "bottom") && numberIfPresent(v, "trailing");
}
bool isOffsets(const Json& v) {
  if (!v.is_array()) return isInt(v);
  for (const Json& i : v)
    if (!isInt(i)) return false;
  return true;
}
// A date picker takes a date (seconds), a form field's text, or wall-clock parts.
bool isDateInput(const Json& v) {
  if (v.is_number() || v.is_string()) return true;
  if (!v.is_object()) return false;
  for (const char* part : {"year", "month", "day", "hour", "minute"})
    if (v.contains(part) && !isInt(v[part])) return false;
  return true;
}
// Where a drag is: its location (and where it started) as points, or a bare point.
bool isDragValue(const Json& v) {
  if (v.is_null()) return true;  // a click, placed in the middle of the view
  if (!v.is_object()) return false;
  if (v.contains("location") ? !isPoint(v["location"]) : !isPoint(v)) return false;
  return (!v.contains("startLocation") || isPoint(v["startLocation"])) && numberIfPresent(v, "x") &&
         numberIfPresent(v, "y");
}

const char* shapeOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "nothing";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// What `action` on a node of `kind` takes, said as a refusal says it, when `v` is not that;
// nothing when it is, or when the action reads no value.
std::optional<std::string> wrongShape(std::string_view kind, std::string_view action,
                                      const Json& v) {
  auto unless = [](bool ok, const char* takes) {
    return ok ? std::nullopt : std::optional<std::string>(takes);
  };
  if (action == "size")
    return unless(v.is_object() && hasNumber(v, "width") && hasNumber(v, "height") &&
                      (!v.contains("safeAreaInsets") || isInsets(v["safeAreaInsets"])),
                  "a width and a height in points");
  if (action == "safeAreaInsets") return unless(isInsets(v), "insets in points");
  if (action == "slide") return unless(v.is_number(), "a number");
  if (action == "editing") return unless(v.is_boolean(), "true or false");
  if (action == "toggle" || action == "focus")
    return unless(v.is_boolean() || v.is_null(), "true, false or nothing");
  if (action == "showMonth") return unless(v.is_number() || v.is_null(), "a number of months");
  if (action == "setYear" || action == "setMonth" || action == "setDay" || action == "setHour" ||
      action == "setMinute")
    return unless(isInt(v), "a whole number");
  if ((action == "text" || action == "select") && kind == "DatePicker")
    return unless(isDateInput(v), "a date, a date's text or its parts");
  if (action == "text" || action == "openLink") return unless(v.is_string(), "a text");
  if (action == "select" && kind == "Picker")
    return unless(isInt(v) || v.is_string(), "an option's index or label");
  if (action == "select" && kind == "DatePickerMonth") return unless(isInt(v), "a day");
  if (action == "select" && kind == "Chart")
    return unless(
        v.is_string() || v.is_number() || v.is_null() || (v.is_object() && hasNumber(v, "date")),
        "a value on the chart's axis or nothing");
  if (action == "delete") return unless(isOffsets(v), "row offsets");
  if (action == "move")
    return unless(v.is_object() && v.contains("from") && isOffsets(v["from"]) && v.contains("to") &&
                      isInt(v["to"]),
                  "row offsets to move from and one to move to");
  if (action == "dragChanged" || action == "dragEnded")
    return unless(isDragValue(v), "a location in points");
  if (action == "selectDetent")
    return unless(
        v.is_object() && v.contains("kind") && v["kind"].is_string() && numberIfPresent(v, "value"),
        "a detent");
  if (action == "export") return unless(v.is_string() || v.is_null(), "a file name or nothing");
  return std::nullopt;
}

}  // namespace

Runtime::DispatchResult Runtime::dispatch(const InputMessage& input) {
  const std::string& action = input.action;
  if (action == "visibleRect") return moveLazyWindow(input);
  const Node* node = find(input.node);
  if (!node) return {false, "no node \"" + input.node + "\""};
  if (auto takes = wrongShape(node->kind, action, input.value))
    return {false, "\"" + input.node + "\" (" + node->kind + ") refused " + action + ": it takes " +
                       *takes + ", not " + shapeOf(input.value)};
  if (action == "size") {
    measured_[input.node] =
        Size{input.value["width"].get<double>(), input.value["height"].get<double>()};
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
  const std::string kind = node->kind;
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
  // A handler that still finds the value not what it reads refuses it as well; what it may have
  // changed before is drawn all the same.
  std::optional<std::string> failure;
  bool failed = false;
  try {
    handler(value);
  } catch (const Json::exception& e) {
    failure = "\"" + input.node + "\" (" + kind + ") could not take " + action + ": " + e.what();
  } catch (const std::exception& e) {
    // Any action may write a store, and any store may refuse (a full disk): that ends no
    // program. The program hears of it and sets straight what it shows.
    failure = "\"" + input.node + "\" (" + kind + ") could not do " + action + ": " + e.what();
    failed = true;
    if (actionFailure_) actionFailure_(e);
  }
  // An input in a presentation changes what the presentation shows: the screen beneath it is
  // resolved again only where it read what the action changed. Elsewhere every body of the
  // window is, since an action may change what no record of reads names; only a component
  // handed the inputs it had, with nothing it read changed, keeps what it made.
  // After a failed action every body is evaluated again, so that each shows what the stores
  // hold rather than what it drew before the action wrote.
  if (bodies_ && failed) {
    bodies_->all = true;
  } else if (bodies_ && !presentation.empty() && bodies_->records.count(presentation)) {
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
  if (failure) return {false, *failure};
  return {};
}
}  // namespace platform::ui
