#pragma once
// Drives a runtime the way a person would, for screen tests: find nodes by text, identifier,
// kind or accessibility label; tap, type, toggle, slide, pick, swipe, dismiss; read texts,
// modifiers, state and presentations. Every input goes through Runtime::dispatch, the path
// the device host uses, and fails the test (throws InspectorError) when a person could not
// do it: a missing node, a disabled control, an alert without that button.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/node.h"
#include "platform/ui/runtime.h"

namespace platform::ui {

struct InspectorError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Inspector;

// A node addressed by identity; every read looks at the current tree.
class NodeRef {
 public:
  NodeRef(Inspector* inspector, std::string id) : inspector_(inspector), id_(std::move(id)) {}
  const std::string& id() const { return id_; }
  const Node& node() const;
  bool exists() const;
  const std::string& kind() const { return node().kind; }
  // The properties in their JSON form, to compare with what a test expects.
  Json props() const { return node().props.toJson(); }
  std::string text() const { return node().text(); }
  bool isDisabled() const { return node().disabled; }
  bool isHidden() const { return node().hidden; }
  // The arguments of the last modifier with this name (throws when absent). Reads of a name
  // the modifier table does not declare throw UnknownModifier.
  const Json& modifier(const std::string& name) const;
  bool hasModifier(const std::string& name) const;
  // Looks up the modifier on this node, then on its ancestors up to the nearest component:
  // the effective font or foreground of a text set around it.
  std::optional<Json> effectiveModifier(const std::string& name) const;

  // Searches inside this node.
  NodeRef findText(const std::string& text) const;
  NodeRef findIdentifier(const std::string& identifier) const;
  NodeRef findKind(const std::string& kind) const;
  NodeRef findLabel(const std::string& label) const;
  std::vector<NodeRef> findAll(const std::function<bool(const Node&)>& match) const;
  std::vector<NodeRef> children() const;
  std::optional<NodeRef> parent() const;

  // Inputs. tap() lands on this node, else the first control inside it, else the nearest
  // control around it (tapping a button's text taps the button).
  void tap() const;
  void longPress() const;
  void type(const std::string& text) const;
  void submit() const;
  void focus(bool on = true) const;
  void toggle() const;
  void setOn(bool on) const;
  // Drags a slider to `value`: editing starts, the value changes, editing ends.
  void slide(double value) const;
  // A slider held over several changes: a drag's moves, or arrow keys until the focus leaves.
  void holdSlider() const;
  void moveSlider(double value) const;
  void releaseSlider() const;
  void increment() const;
  void decrement() const;
  // Picks an option by its label (pickers) or a value (charts' selection).
  void pick(const std::string& label) const;
  void select(const Json& value) const;
  // Date pickers: picks a date (moved into the picker's range as the picker does), or a day
  // of the month the graphical style shows (throws when the range does not offer it).
  void pickDate(platform::foundation::Date date) const;
  void pickDay(int day) const;
  // Pages the graphical style's month by `months` (-1 or +1).
  void showMonth(int months) const;
  // Swipes the row and taps the swipe action labelled `label`.
  void swipe(const std::string& label) const;
  // Opens the context menu and taps the item labelled `label`.
  void contextMenu(const std::string& label) const;
  // On a ForEach: deletes the row at `index`, or moves rows as the edit-mode handles do.
  void deleteRow(int index) const;
  void moveRows(const std::vector<int>& from, int to) const;
  void refresh() const;
  // Closes a presentation (swipe down) or pops a pushed destination.
  void dismiss() const;
  void selectDetent(const Json& detent) const;
  void openLink(const std::string& url) const;
  // Drags from `from` to `to`, points in the coordinates of the view with the drag gesture
  // (this node, or the nearest one around or inside it): the drag moves, then ends.
  void drag(Point from, Point to) const;
  void send(const std::string& action, const Json& value = Json()) const;

  std::string dump() const;

 private:
  Inspector* inspector_;
  std::string id_;
};

class Inspector {
 public:
  explicit Inspector(Runtime& runtime) : runtime_(runtime) {}
  Runtime& runtime() { return runtime_; }
  NodeRef root();

  NodeRef findText(const std::string& text) { return root().findText(text); }
  NodeRef findIdentifier(const std::string& id) { return root().findIdentifier(id); }
  NodeRef findKind(const std::string& kind) { return root().findKind(kind); }
  NodeRef findLabel(const std::string& label) { return root().findLabel(label); }
  bool hasText(const std::string& text);
  bool hasIdentifier(const std::string& id);
  std::vector<NodeRef> findAll(const std::function<bool(const Node&)>& match) {
    return root().findAll(match);
  }
  // Presentations on screen, outermost first ("Sheet", "FullScreenCover", "Alert", ...).
  std::vector<NodeRef> presentations();
  // The topmost presentation of that kind (throws when none is shown).
  NodeRef presentation(const std::string& kind);
  // The top of the navigation stack's pushed destinations, and how many there are.
  std::size_t navigationDepth();

  // A component's state by the component's node and the state's name.
  template <class T>
  std::optional<T> state(const NodeRef& component, const std::string& key) {
    component.node();
    const T* value = runtime_.states().find<T>(component.id(), key);
    return value ? std::optional<T>(*value) : std::nullopt;
  }

  // Evaluates, then runs what is due on the main run loop (tasks, timers, posted updates)
  // until nothing more is.
  void settle();
  std::string dump();
  void send(const InputMessage& input);

 private:
  Runtime& runtime_;
};

}  // namespace platform::ui
