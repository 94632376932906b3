/*
 * Finds nodes in a runtime's view tree and sends inputs to them for screen tests. A reference
 * keeps just the inspector pointer and a node id, so its reads look the node up again and throw
 * once it has gone. Searches share one depth-first walk and turn the matching ids into new
 * references. Input methods first work out which node takes the action, then pass a message
 * through the inspector's send, which turns a refused dispatch into an exception. Nothing here
 * settles the runtime after an input, so a test that depends on queued work calls settle itself.
 */
#include "platform/ui/inspector.h"

#include <cstdlib>

#include "platform/foundation/run_loop.h"
#include "platform/ui/input_message.h"
#include "platform/ui/modifier_table.h"
#include "platform/ui/tree_dump.h"

namespace platform::ui {

namespace {
// Visits a node before its descendants, then children, attachments and presentations in that
// order. The searches that take the first or last match depend on this order. The starting node is
// tested too, so a search can return the node it began from.
void walk(const Node& n, const std::function<bool(const Node&)>& match,
          std::vector<std::string>& out) {
  if (match(n)) out.push_back(n.id);
  for (const auto& c : n.children) walk(c, match, out);
  for (const auto& a : n.attachments) walk(a, match, out);
  for (const auto& p : n.presentations) walk(p, match, out);
}
}  // namespace

// The result refers into the runtime's tree, so fetch it again after an input or update rather
// than keeping it.
const Node& NodeRef::node() const {
  const Node* n = inspector_->runtime().find(id_);
  if (!n) throw InspectorError("node \"" + id_ + "\" is no longer on screen");
  return *n;
}

// Bypasses node() so that a vanished node gives false instead of an exception.
bool NodeRef::exists() const { return inspector_->runtime().find(id_) != nullptr; }

const Json& NodeRef::modifier(const std::string& name) const {
  // Called for its check alone: an undeclared name throws here, before the lookup could report it
  // as merely absent.
  modifierDeclaration(name);
  const Modifier* m = node().modifier(name);
  if (!m) throw InspectorError("\"" + id_ + "\" has no modifier " + name);
  return m->args;
}

bool NodeRef::hasModifier(const std::string& name) const {
  modifierDeclaration(name);  // a misspelt name would make "has none" pass for the wrong reason
  return node().modifier(name) != nullptr;
}

std::optional<Json> NodeRef::effectiveModifier(const std::string& name) const {
  modifierDeclaration(name);
  const Node* n = &node();
  while (n) {
    if (auto m = n->modifier(name)) return m->args;
    // The stop comes after the lookup, so the enclosing component's own modifiers still count. The
    // starting node is exempt: when it is itself a component, the climb goes on into whatever
    // surrounds it.
    if (n->kind == "Component" && n->id != id_) break;
    n = inspector_->runtime().parentOf(n->id);
  }
  return std::nullopt;
}

std::vector<NodeRef> NodeRef::findAll(const std::function<bool(const Node&)>& match) const {
  std::vector<std::string> ids;
  // Ids are gathered before any reference is made, so callers can send inputs while looping over
  // the result; a node that disappears meanwhile throws when it is next read.
  walk(node(), match, ids);
  std::vector<NodeRef> out;
  for (auto& id : ids) out.emplace_back(inspector_, id);
  return out;
}

namespace {
// Takes the earliest match in walk order, without complaint when there are several. The error
// carries a dump of the searched subtree, so a failed test shows what was there.
NodeRef first(const std::vector<NodeRef>& found, const std::string& what, const NodeRef& in) {
  if (found.empty()) throw InspectorError("no node with " + what + " in:\n" + in.dump());
  return found.front();
}
}  // namespace

NodeRef NodeRef::findText(const std::string& text) const {
  return first(
      findAll([&](const Node& n) { return n.kind == "Text" && n.props.value("text", "") == text; }),
      "text \"" + text + "\"", *this);
}

NodeRef NodeRef::findIdentifier(const std::string& identifier) const {
  return first(findAll([&](const Node& n) { return n.identifier == identifier; }),
               "identifier \"" + identifier + "\"", *this);
}

NodeRef NodeRef::findKind(const std::string& kind) const {
  return first(findAll([&](const Node& n) {
                 // A component matches by its component type as well as by the literal kind
                 // "Component".
                 return n.kind == kind || (n.kind == "Component" && n.componentType() == kind);
               }),
               "kind " + kind, *this);
}

NodeRef NodeRef::findLabel(const std::string& label) const {
  return first(findAll([&](const Node& n) {
                 // An explicit label modifier is compared on any node. Without one, texts,
                 // components and nodes with no properties are skipped, so searching for a
                 // button's label finds the button and not the Text inside it.
                 return n.modifier("accessibilityLabel")
                            ? n.accessibilityLabel() == label
                            : (n.kind != "Text" && n.kind != "Component" && !n.props.empty() &&
                               n.accessibilityLabel() == label);
               }),
               "accessibility label \"" + label + "\"", *this);
}

std::vector<NodeRef> NodeRef::children() const {
  std::vector<NodeRef> out;
  // Direct children alone; attachments and presentations are reached through findAll.
  for (const auto& c : node().children) out.emplace_back(inspector_, c.id);
  return out;
}

std::optional<NodeRef> NodeRef::parent() const {
  const Node* p = inspector_->runtime().parentOf(id_);
  if (!p) return std::nullopt;
  return NodeRef(inspector_, p->id);
}

void NodeRef::send(const std::string& action, const Json& value) const {
  inspector_->send(InputMessage{id_, action, value});
}

namespace {
// Where a touch on `from` lands: the node itself, else the first control inside it (a
// component or container named by an identifier), else the nearest control around it.
std::string handlerFor(Runtime& runtime, const std::string& from, const std::string& action) {
  const Node* n = runtime.find(from);
  if (n && !n->hasAction(action)) {
    // Looking inside comes before looking around: a tap on a row that holds a button goes to that
    // button even if a container around the row also takes taps.
    std::vector<std::string> inside;
    walk(
        *n, [&](const Node& x) { return x.hasAction(action); }, inside);
    if (!inside.empty()) return inside.front();
  }
  // Reached with a null node when the id is not in the tree; the loop is then skipped and the
  // error below is thrown.
  while (n) {
    if (n->hasAction(action)) return n->id;
    n = runtime.parentOf(n->id);
  }
  throw InspectorError("nothing at or above \"" + from + "\" takes " + action);
}

// The nearest node at or below `from` with `action`.
std::string handlerBelow(const NodeRef& from, const std::string& action) {
  // The search includes the starting node, which wins if it takes the action. Otherwise walk order
  // decides, so a deep match in the first child comes before a shallow one in the second. Unlike
  // handlerFor, it never climbs to ancestors.
  auto found = from.findAll([&](const Node& n) { return n.hasAction(action); });
  if (found.empty()) throw InspectorError("nothing inside \"" + from.id() + "\" takes " + action);
  return found.front().id();
}
}  // namespace

void NodeRef::tap() const {
  inspector_->send({handlerFor(inspector_->runtime(), id_, "tap"), "tap", Json()});
}
void NodeRef::longPress() const {
  inspector_->send({handlerFor(inspector_->runtime(), id_, "longPress"), "longPress", Json()});
}
void NodeRef::type(const std::string& text) const {
  inspector_->send({handlerBelow(*this, "text"), "text", text});
}
void NodeRef::submit() const {
  inspector_->send({handlerBelow(*this, "submit"), "submit", Json()});
}
void NodeRef::focus(bool on) const {
  inspector_->send({handlerBelow(*this, "focus"), "focus", on});
}
void NodeRef::toggle() const {
  // Sends no value, whereas setOn sends the wanted state with the same action.
  inspector_->send({handlerBelow(*this, "toggle"), "toggle", Json()});
}
void NodeRef::setOn(bool on) const {
  inspector_->send({handlerBelow(*this, "toggle"), "toggle", on});
}

// The order matters: editing true, then the value, then editing false. Each step looks up its
// handler again in the tree as it stands after the step before.
void NodeRef::slide(double value) const {
  holdSlider();
  moveSlider(value);
  releaseSlider();
}
void NodeRef::holdSlider() const {
  inspector_->send({handlerBelow(*this, "editing"), "editing", true});
}
void NodeRef::moveSlider(double value) const {
  inspector_->send({handlerBelow(*this, "slide"), "slide", value});
}
void NodeRef::releaseSlider() const {
  inspector_->send({handlerBelow(*this, "editing"), "editing", false});
}

void NodeRef::increment() const {
  inspector_->send({handlerBelow(*this, "increment"), "increment", Json()});
}
void NodeRef::decrement() const {
  inspector_->send({handlerBelow(*this, "decrement"), "decrement", Json()});
}
void NodeRef::pick(const std::string& label) const {
  inspector_->send({handlerBelow(*this, "select"), "select", label});
}
void NodeRef::select(const Json& value) const {
  inspector_->send({handlerBelow(*this, "select"), "select", value});
}

void NodeRef::pickDate(platform::foundation::Date date) const {
  // Accepts the picker itself or any node containing one. The date travels as a number of seconds
  // since the reference date.
  NodeRef picker = kind() == "DatePicker" ? *this : findKind("DatePicker");
  inspector_->send({picker.id(), "select", date.timeIntervalSinceReferenceDate});
}

void NodeRef::pickDay(int day) const {
  NodeRef month = kind() == "DatePickerMonth" ? *this : findKind("DatePickerMonth");
  const Json& days = month.node().props.nested("days");
  // Days count from 1 and the list from 0, so day 1 is entry 0; with 30 entries, day 31 throws
  // here before the list is indexed.
  if (day < 1 || day > static_cast<int>(days.size()))
    throw InspectorError("no day " + std::to_string(day) + " in " +
                         month.props().value("title", ""));
  // An entry without an "enabled" flag counts as disabled.
  if (!days[day - 1].value("enabled", false))
    throw InspectorError("day " + std::to_string(day) + " of " + month.props().value("title", "") +
                         " is outside the picker's range");
  inspector_->send({month.id(), "select", day});
}

void NodeRef::showMonth(int months) const {
  NodeRef month = kind() == "DatePickerMonth" ? *this : findKind("DatePickerMonth");
  // Sends one single-month step per message: -2 becomes two messages of -1, and 0 sends nothing.
  for (int i = 0; i < std::abs(months); ++i)
    inspector_->send({month.id(), "showMonth", months < 0 ? -1 : 1});
}

namespace {
void tapAttached(const NodeRef& row, const std::string& slot, const std::string& label) {
  // The slot names the kind of attachment, so a button with the same label elsewhere in the row is
  // not taken by mistake.
  auto found = row.findAll([&](const Node& n) { return n.slot == slot; });
  for (const auto& container : found) {
    auto buttons = container.findAll([&](const Node& n) {
      return n.hasAction("tap") && (n.accessibilityLabel() == label || n.text() == label);
    });
    // The button found takes taps itself, so tap() resolves to that same node. Containers without
    // a matching button are passed over until one has it.
    if (!buttons.empty()) return buttons.front().tap();
  }
  throw InspectorError("no " + slot + " item \"" + label + "\" on \"" + row.id() + "\"");
}
}  // namespace

void NodeRef::swipe(const std::string& label) const { tapAttached(*this, "swipeActions", label); }
void NodeRef::contextMenu(const std::string& label) const {
  tapAttached(*this, "contextMenu", label);
}

void NodeRef::deleteRow(int index) const {
  // The index goes as a list of one, so row 2 is sent as [2].
  inspector_->send({handlerBelow(*this, "delete"), "delete", Json::array({index})});
}
void NodeRef::moveRows(const std::vector<int>& from, int to) const {
  inspector_->send({handlerBelow(*this, "move"), "move", Json{{"from", from}, {"to", to}}});
}
void NodeRef::refresh() const {
  inspector_->send({handlerFor(inspector_->runtime(), id_, "refresh"), "refresh", Json()});
}
void NodeRef::dismiss() const {
  inspector_->send({handlerFor(inspector_->runtime(), id_, "dismiss"), "dismiss", Json()});
}
void NodeRef::selectDetent(const Json& detent) const {
  inspector_->send(
      {handlerFor(inspector_->runtime(), id_, "selectDetent"), "selectDetent", detent});
}
void NodeRef::openLink(const std::string& url) const {
  inspector_->send({handlerBelow(*this, "openLink"), "openLink", url});
}

void NodeRef::drag(Point from, Point to) const {
  // The handler is chosen by "dragEnded", and the move goes to that same node if it also takes
  // "dragChanged". Both messages carry the same value, with the location already at the end point.
  std::string id = handlerFor(inspector_->runtime(), id_, "dragEnded");
  Json value{{"startLocation", from}, {"location", to}};
  if (inspector_->runtime().find(id)->hasAction("dragChanged"))
    inspector_->send({id, "dragChanged", value});
  inspector_->send({id, "dragEnded", value});
}

std::string NodeRef::dump() const { return dumpTree(node()); }

NodeRef Inspector::root() { return NodeRef(this, runtime_.tree().id); }

bool Inspector::hasText(const std::string& text) {
  return !root()
              .findAll([&](const Node& n) {
                return n.kind == "Text" && n.props.value("text", "") == text;
              })
              .empty();
}

bool Inspector::hasIdentifier(const std::string& id) {
  return !root().findAll([&](const Node& n) { return n.identifier == id; }).empty();
}

std::vector<NodeRef> Inspector::presentations() {
  std::vector<NodeRef> out;
  // A node's own presentations are listed before the search goes deeper, so a sheet comes before
  // an alert shown from inside it. Reading the list backwards then meets the alert first, which is
  // how presentation() finds the topmost.
  std::function<void(const Node&)> visit = [&](const Node& n) {
    for (const auto& p : n.presentations) out.emplace_back(this, p.id);
    for (const auto& c : n.children) visit(c);
    for (const auto& a : n.attachments) visit(a);
    for (const auto& p : n.presentations) visit(p);
  };
  visit(runtime_.tree());
  return out;
}

NodeRef Inspector::presentation(const std::string& kind) {
  auto all = presentations();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->kind() == kind) return *it;
  throw InspectorError("no " + kind + " is presented:\n" + dump());
}

std::size_t Inspector::navigationDepth() {
  auto stacks = findAll([](const Node& n) { return n.kind == "NavigationStack"; });
  if (stacks.empty()) return 0;
  // Uses the last stack in walk order. A node's presentations are walked after its children, so a
  // stack inside a sheet is preferred to one in the content beneath it.
  return stacks.back().props().value("depth", std::size_t{0});
}

// Evaluates the tree first, so that work started by evaluation is queued before the loop begins. A
// task that changes state makes round one run and update; if round two finds nothing to do, the
// loop ends. The limit of 100 rounds makes it return even when work keeps arriving.
void Inspector::settle() {
  runtime_.tree();
  for (int round = 0; round < 100; ++round) {
    bool ran = platform::foundation::RunLoop::main().runUntilIdle() > 0;
    bool stale = runtime_.needsUpdate();
    if (stale) runtime_.update();
    // What other processes wrote meanwhile, as the one-second check would see it.
    bool changed = !stale && runtime_.checkForChanges();
    if (!ran && !stale && !changed) break;
  }
}

std::string Inspector::dump() { return dumpTree(runtime_.tree()); }

void Inspector::send(const InputMessage& input) {
  auto result = runtime_.dispatch(input);
  if (!result.ok) throw InspectorError(result.error);
}

}  // namespace platform::ui
