// Resolving a view into a node: its identity, its scope, its body and its children.
#include <algorithm>
#include <any>
#include <atomic>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/ui/component.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using namespace std::string_view_literals;

namespace {
// Names mostly differ in length, told here before any letter is compared: every modifier of
// every node is asked for several names.
bool named(const Modifier& m, std::string_view name) {
  return m.name.size() == name.size() && m.name == name;
}

bool isLifecycle(const Modifier& m) {
  return named(m, "onAppear"sv) || named(m, "onDisappear"sv) || named(m, "onChange"sv) ||
         named(m, "task"sv) || named(m, "onTimer"sv) || named(m, "sensoryFeedback"sv) ||
         named(m, "onGeometryChange"sv) || named(m, "onPreferenceChange"sv);
}

std::string idText(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void addEdges(EdgeInsets& insets, Edge edges, double length) {
  if (contains(edges, Edge::top)) insets.top = std::max(0.0, insets.top + length);
  if (contains(edges, Edge::bottom)) insets.bottom = std::max(0.0, insets.bottom + length);
  if (contains(edges, Edge::leading)) insets.leading = std::max(0.0, insets.leading + length);
  if (contains(edges, Edge::trailing)) insets.trailing = std::max(0.0, insets.trailing + length);
}

// The safe area of a node's content once its own modifiers are taken off the node's: padding
// moves the content away from the edges, safeAreaPadding and safeAreaInset add to them.
// `insetSizes` holds the estimated sizes of the safeAreaInset contents by modifier index.
EdgeInsets contentSafeArea(const ModifierList& modifiers, EdgeInsets insets,
                           const std::map<std::size_t, Size>& insetSizes) {
  for (std::size_t k = modifiers.size(); k-- > 0;) {
    const Modifier& m = modifiers[k];
    if (m.name == "padding"sv) {
      const auto& a = m.args.as<args::EdgeLength>();
      addEdges(insets, a.edges, -a.length);
    } else if (m.name == "safeAreaPadding"sv) {
      const auto& a = m.args.as<args::EdgeLength>();
      addEdges(insets, a.edges, a.length);
    } else if (m.name == "safeAreaInset"sv) {
      auto size = insetSizes.find(k);
      const std::string edge = m.args.value("edge", "bottom");
      const bool vertical = edge == "top" || edge == "bottom";
      double length = size == insetSizes.end() ? 0
                      : vertical               ? size->second.height
                                               : size->second.width;
      const Edge side = edge == "top"        ? Edge::top
                        : edge == "leading"  ? Edge::leading
                        : edge == "trailing" ? Edge::trailing
                                             : Edge::bottom;
      addEdges(insets, side, length + m.args.value("spacing", kDefaultSpacing));
    }
  }
  return insets;
}
}  // namespace

Node Runtime::resolve(const View& view, const std::string& parentId, std::size_t position,
                      Scope scope, Pass& pass) {
  const ViewData& d = view.data();
  const bool presentationContent = std::exchange(pass.presentationContent, false);
  // A body's part of the tree is recorded with the scope it was resolved in, before this
  // node's modifiers change it.
  std::optional<Scope> recordedScope;
  if (d.component || d.builder || presentationContent) recordedScope = scope;
  Node n;
  n.kind = d.kind;
  n.props = d.props;
  n.modifiers = d.modifiers;
  n.actions = d.actions;

  const std::string& name = d.component ? d.component->typeName() : d.kind;
  // The identity is written into one string sized once: parent, then this view's segment.
  char index[24] = "[";
  char* indexEnd = std::to_chars(index + 1, index + sizeof index - 1, position).ptr;
  *indexEnd++ = ']';
  const std::size_t segmentStart = parentId.empty() ? 0 : parentId.size() + 1;
  std::string& id = n.id;
  id.resize(segmentStart + name.size() + static_cast<std::size_t>(indexEnd - index));
  char* at = id.data();
  if (segmentStart) {
    at = std::copy(parentId.begin(), parentId.end(), at);
    *at++ = '/';
  }
  at = std::copy(name.begin(), name.end(), at);
  std::copy(index, indexEnd, at);
  std::shared_ptr<EnvironmentValues> env;  // copied only when a modifier writes to it
  bool lifecycle = false;
  for (const auto& m : d.modifiers) {
    if (named(m, "id"sv)) {
      id.resize(segmentStart);
      id += name;
      id += '#';
      id += idText(m.args.as<args::Value>().value);
    } else if (named(m, "accessibilityIdentifier"sv))
      n.identifier = m.args.as<args::Name>().value;
    else if (named(m, "disabled"sv) && m.args.as<args::Flag>().on)
      scope.disabled = true;
    else if (named(m, "hidden"sv) && m.args.as<args::Flag>().on)
      scope.hidden = true;
    else if (named(m, "allowsHitTesting"sv) && !m.args.as<args::Flag>().on)
      n.props.set("hitTestingDisabled", true);
    if (m.environment) {
      if (!env) env = std::make_shared<EnvironmentValues>(*scope.env);
      m.environment(*env);
    }
    if (m.destination && scope.nav) scope.nav->typed.push_back(m.destination);
    if (!m.actions.empty())
      for (const char* a : {"submit", "selectDetent", "dragChanged", "dragEnded"})
        if (auto it = m.actions.find(a); it != m.actions.end()) n.actions[a] = it->second;
    lifecycle = lifecycle || isLifecycle(m);
  }
  Record* const enclosing = pass.current;
  // Of a component that may keep what its body made last time; rare, so made only then.
  std::unique_ptr<Record> last;
  if (recordedScope) {
    auto [it, fresh] = bodies_->records.try_emplace(n.id);
    Record& record = it->second;
    if (!fresh && record.generation == bodies_->generation) {
      // Another node of this pass has its id: both are resolved again with the record around.
      record.pinned = true;
    } else {
      if (!fresh && d.component && mayKeep(n, d, record, *recordedScope, pass))
        last = std::make_unique<Record>(std::move(record));
      record = Record{};
      record.id = n.id;
      record.generation = bodies_->generation;
      record.view = view;
      record.parentId = parentId;
      record.position = position;
      record.pinned = recordedScope->nav != nullptr || recordedScope->sizeShared;
      record.scope = std::move(*recordedScope);
      record.enclosing = enclosing->id;
      record.presentationContent = presentationContent;
      if (presentationContent) record.presentationProps = pass.presentationProps;
      // The record resolved again alone keeps its place in the one around it.
      if (n.id != pass.part) enclosing->registrations.push_back({{}, {}, {}, {}, {}, n.id});
    }
    pass.current = &record;
  }
  // The part of the tree resolved below this node is the enclosing body's again afterwards.
  struct Restore {
    Pass& pass;
    Record* record;
    ~Restore() { pass.current = record; }
  } restore{pass, enclosing};
  Record& part = *pass.current;

  if (env) scope.env = env;
  // Read where the environment changes: below, `disabled` carries what it said.
  if (scope.enabledReadIn != scope.env.get()) {
    scope.enabledReadIn = scope.env.get();
    if (!scope.env->get(env::isEnabled)) scope.disabled = true;
  }
  n.disabled = scope.disabled;
  n.hidden = scope.hidden;
  if (const PropValue* refresh = n.props.find("refreshInterval"))
    part.minRefresh = std::min(part.minRefresh, refresh->as<double>(part.minRefresh));
  if (lifecycle)
    part.registrations.push_back(
        {n.id, d.modifiers, scope.proposal, nullptr, scope.safeArea, std::string()});

  // What a safeAreaInset puts along an edge is resolved first: its size is part of the safe
  // area of the content.
  std::map<std::size_t, std::vector<Node>> resolvedContent;
  std::map<std::size_t, Size> insetSizes;
  for (std::size_t i = 0; i < d.modifiers.size(); ++i) {
    const Modifier& m = d.modifiers[i];
    if (m.name != "safeAreaInset"sv || m.content.empty()) continue;
    Scope as = scope;
    as.proposal = window_;
    as.sizeShared = true;
    Node a =
        resolve(m.content[0], n.id + "/@" + std::string(m.name) + std::to_string(i), 0, as, pass);
    a.slot = m.name;
    a.modifierIndex = static_cast<int>(i);
    insetSizes[i] = estimateSize(a, window_);
    resolvedContent[i].push_back(std::move(a));
  }

  // A view with nothing inside (a text, a shape, an image) gives no scope to anything: most of
  // a tree's nodes.
  const bool hasContent = d.component || d.builder || !d.children.empty() || d.value.has_value() ||
                          d.kind == "NavigationStack"sv;
  if (hasContent) resolveContent(n, d, scope, insetSizes, last.get(), part, pass);

  // Inputs that need the environment or the navigation state.
  attachActions(n, d, scope);

  resolveModifierContent(n, d, scope, pass, resolvedContent);
  return n;
}

void Runtime::resolveContent(Node& n, const ViewData& d, const Scope& scope,
                             const std::map<std::size_t, Size>& insetSizes, Record* last,
                             Record& part, Pass& pass) {
  Scope inner = scope;
  inner.proposal = contentProposal(d.modifiers, scope.proposal);
  inner.safeArea = contentSafeArea(d.modifiers, scope.safeArea, insetSizes);

  if (d.component || d.builder) {
    // A reader the page has drawn offers its content the size it was drawn at: the estimate
    // knows nothing of the siblings that share the space with it.
    if (d.kind == "GeometryReader"sv) {
      if (auto drawn = measured_.find(n.id); drawn != measured_.end())
        inner.proposal = drawn->second;
    }
    const bool kept =
        last && last->bodyScope && last->bodyScope->sameAs(inner) && keepBody(n, part, *last, pass);
    if (!kept) {
      part.bodyScope = inner;
      const double around = std::exchange(part.minRefresh, infinity);
      Context ctx = makeContext(n.id, inner, pass);
      View body = d.component ? d.component->body(ctx) : d.builder(ctx);
      n.children.push_back(resolve(body, n.id, 0, inner, pass));
      n.children.back().made = newBodyNumber();
      part.bodyMinRefresh = part.minRefresh;
      part.minRefresh = std::min(around, part.minRefresh);
    }
  } else if (d.kind == "NavigationStack"sv) {
    resolveNavigation(n, d, inner, pass);
  } else if (const auto* lazy = d.value.has_value() ? std::any_cast<LazyRows>(&d.value) : nullptr) {
    resolveLazyRows(n, *lazy, inner, pass);
  } else {
    resolveChildren(n, d, inner, pass);
  }
}

std::uint64_t newBodyNumber() {
  // Across every runtime, so that one never stands for another's nodes.
  static std::atomic<std::uint64_t> made{0};
  return ++made;
}

bool Runtime::mayKeep(const Node& n, const ViewData& d, const Record& last, const Scope& scope,
                      const Pass& pass) const {
  // Only below the root of a part: a part is resolved again because its own body read what
  // changed (or an input may have changed what it reads).
  if (pass.part.empty() || n.id == pass.part || !pass.previousPart) return false;
  const auto* now = dynamic_cast<const ComparableComponent*>(d.component.get());
  if (!now || !last.view.data().component || !now->sameInputs(*last.view.data().component))
    return false;
  if (last.pinned || last.presentationContent || !last.scope.sameAs(scope)) return false;
  // Nothing read by this body or by one inside it changed.
  for (const auto& id : pass.changed)
    if (isWithin(id, n.id)) return false;
  return true;
}

bool Runtime::keepBody(Node& n, Record& record, Record& last, Pass& pass) {
  std::vector<Node*> path;
  if (!pathTo(*pass.previousPart, n.id, path) || path.back()->children.size() != 1) return false;
  Node& previous = *path.back();
  const std::string bodyId = previous.children.front().id;
  auto inBody = [&](const std::string& id) { return isWithin(id, bodyId); };
  // What the body read, and what the nodes it made left; the node's own modifiers and what
  // they show are resolved anew around it.
  record.observed = std::move(last.observed);
  record.watched = std::move(last.watched);
  record.models = std::move(last.models);
  record.modelsSeen = std::move(last.modelsSeen);
  for (auto& r : last.registrations)
    if (inBody(r.inner.empty() ? r.id : r.inner)) record.registrations.push_back(std::move(r));
  for (auto& l : last.lazy)
    if (inBody(l)) record.lazy.push_back(std::move(l));
  record.bodyScope = std::move(last.bodyScope);
  record.bodyMinRefresh = last.bodyMinRefresh;
  record.minRefresh = std::min(record.minRefresh, last.bodyMinRefresh);
  n.children = std::move(previous.children);
  previous.children.clear();
  pass.kept.emplace_back(n.id, bodyId);
  return true;
}

}  // namespace platform::ui
