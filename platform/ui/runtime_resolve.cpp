// Resolving a view into a node: its identity, its scope, its body and its children.
#include <algorithm>
#include <any>
#include <optional>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"
#include "platform/ui/view_kind.h"

namespace platform::ui {

using namespace std::string_view_literals;

namespace {
bool isLifecycle(const std::string& name) {
  return name == "onAppear"sv || name == "onDisappear"sv || name == "onChange"sv ||
         name == "task"sv || name == "onTimer"sv || name == "sensoryFeedback"sv ||
         name == "onGeometryChange"sv || name == "onPreferenceChange"sv;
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
  // The identity is built in one string: parent, then this view's segment.
  std::string& id = n.id;
  id.reserve(parentId.size() + name.size() + 8);
  if (!parentId.empty()) {
    id += parentId;
    id += '/';
  }
  const std::size_t segmentStart = id.size();
  id += name;
  id += '[';
  id += std::to_string(position);
  id += ']';
  std::shared_ptr<EnvironmentValues> env;  // copied only when a modifier writes to it
  bool lifecycle = false;
  for (const auto& m : d.modifiers) {
    if (m.name == "id"sv) {
      id.resize(segmentStart);
      id += name;
      id += '#';
      id += idText(m.args["value"]);
    } else if (m.name == "accessibilityIdentifier"sv)
      n.identifier = m.args.as<args::Name>().value;
    else if (m.name == "disabled"sv && m.args.as<args::Flag>().on)
      scope.disabled = true;
    else if (m.name == "hidden"sv && m.args.as<args::Flag>().on)
      scope.hidden = true;
    else if (m.name == "allowsHitTesting"sv && !m.args.as<args::Flag>().on)
      n.props.set("hitTestingDisabled", true);
    if (m.environment) {
      if (!env) env = std::make_shared<EnvironmentValues>(*scope.env);
      m.environment(*env);
    }
    if (m.destination && scope.nav) scope.nav->typed.push_back(m.destination);
    if (!m.actions.empty())
      for (const char* a : {"submit", "selectDetent", "dragChanged", "dragEnded"})
        if (auto it = m.actions.find(a); it != m.actions.end()) n.actions[a] = it->second;
    lifecycle = lifecycle || isLifecycle(m.name);
  }
  Record* const enclosing = pass.current;
  if (recordedScope) {
    auto [it, fresh] = bodies_->records.try_emplace(n.id);
    Record& record = it->second;
    if (!fresh && record.generation == bodies_->generation) {
      // Another node of this pass has its id: both are resolved again with the record around.
      record.pinned = true;
    } else {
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
  if (!scope.env->get(env::isEnabled)) scope.disabled = true;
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
    Node a = resolve(m.content[0], n.id + "/@" + m.name + std::to_string(i), 0, as, pass);
    a.slot = m.name;
    a.modifierIndex = static_cast<int>(i);
    insetSizes[i] = estimateSize(a, window_);
    resolvedContent[i].push_back(std::move(a));
  }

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
    Context ctx = makeContext(n.id, inner, pass);
    View body = d.component ? d.component->body(ctx) : d.builder(ctx);
    n.children.push_back(resolve(body, n.id, 0, inner, pass));
  } else if (d.kind == "NavigationStack"sv) {
    resolveNavigation(n, d, inner, pass);
  } else if (const auto* lazy = d.value.has_value() ? std::any_cast<LazyRows>(&d.value) : nullptr) {
    resolveLazyRows(n, *lazy, inner, pass);
  } else if (d.kind == "ViewThatFits"sv) {
    std::string axis = n.props.value("axis", "both");
    Scope fitting = inner;
    fitting.sizeShared = true;
    for (std::size_t i = 0; i < d.children.size(); ++i) {
      Node c = resolve(d.children[i], n.id, i, fitting, pass);
      // Measured at its ideal size along the axes it must fit.
      Size ideal{axis == "vertical" ? inner.proposal.width : infinity,
                 axis == "horizontal" ? inner.proposal.height : infinity};
      Size s = estimateSize(c, ideal);
      bool fits = (axis == "vertical" || s.width <= inner.proposal.width) &&
                  (axis == "horizontal" || s.height <= inner.proposal.height);
      if (fits || i + 1 == d.children.size()) {
        n.props.set("chosen", i);
        n.children.push_back(std::move(c));
        break;
      }
    }
  } else {
    auto maker = d.kind == "Button"sv ? scope.env->get(env::customButtonStyle) : ButtonStyleMaker();
    if (maker && !d.children.empty()) {
      n.props.set("customStyle", true);
      n.children.push_back(resolve(maker(d.children[0], false), n.id, 0, inner, pass));
    } else {
      // In a stack only the first and the last child reach the stack's edges.
      const ViewKind& kind = viewKind(d.kind);
      const bool column = kind.stack && kind.axis == KindAxis::vertical;
      const bool row = kind.stack && kind.axis == KindAxis::horizontal;
      // A reader in a column is offered what its siblings leave, so it is resolved after them.
      auto isReader = [&](std::size_t i) {
        return column && viewKind(d.children[i].kind()).takesWhatIsLeft;
      };
      std::size_t readers = 0;
      for (std::size_t i = 0; i < d.children.size(); ++i) readers += isReader(i);
      if (readers)
        n.children.resize(d.children.size());
      else
        n.children.reserve(d.children.size());
      double taken = 0;
      auto resolveChild = [&](std::size_t i, Size proposal) {
        Scope child = inner;
        child.proposal = proposal;
        // What the others take is what the readers are offered.
        if (readers && !isReader(i)) child.sizeShared = true;
        const bool first = i == 0, last = i + 1 == d.children.size();
        if (column && !first) child.safeArea.top = 0;
        if (column && !last) child.safeArea.bottom = 0;
        if (row && !first) child.safeArea.leading = 0;
        if (row && !last) child.safeArea.trailing = 0;
        Node resolved = resolve(d.children[i], n.id, i, std::move(child), pass);
        if (readers)
          n.children[i] = std::move(resolved);
        else
          n.children.push_back(std::move(resolved));
      };
      for (std::size_t i = 0; i < d.children.size(); ++i) {
        if (isReader(i)) continue;
        resolveChild(i, inner.proposal);
        if (readers) taken += estimateSize(n.children[i], inner.proposal).height;
      }
      if (readers) {
        const double spacing = n.props.value("spacing", 8.0);
        const Size share = readerShare(inner.proposal, taken, spacing, d.children.size(), readers);
        for (std::size_t i = 0; i < d.children.size(); ++i)
          if (isReader(i)) resolveChild(i, share);
      }
    }
  }

  // Inputs that need the environment or the navigation state.
  std::weak_ptr<bool> alive = alive_;
  if (d.kind == "NavigationLink"sv && scope.nav && !d.deferred.empty()) {
    scope.nav->links[n.id] = d.deferred[0];
    // Links that push views come after the typed path's levels.
    const std::size_t level = scope.navLevel > scope.navTyped ? scope.navLevel - scope.navTyped : 0;
    n.actions["tap"] = [this, alive, stack = *scope.navStack, level, link = n.id](const Json&) {
      if (alive.expired()) return;
      auto& path = navPaths_[stack];
      path.resize(std::min(path.size(), level));
      path.push_back(link);
      invalidate();
    };
  } else if (d.kind == "NavigationLink"sv && scope.navPath && d.value.has_value()) {
    const auto* element = std::any_cast<NavigationPath::Element>(&d.value);
    if (element)
      n.actions["tap"] = [path = *scope.navPath, e = *element,
                          level = std::min(scope.navLevel, scope.navTyped)](const Json&) {
        // A link pushes on top of the level it is shown on.
        NavigationPath p = path.get();
        p.removeLast(p.count() - std::min(p.count(), level));
        p.append(e);
        path.set(p);
      };
  } else if (d.kind == "Link"sv) {
    auto open = scope.env->get(env::openURL);
    n.actions["tap"] = [open, url = n.props.value("url", "")](const Json&) { open(url); };
  } else if (d.kind == "ShareLink"sv) {
    auto share = scope.env->get(env::share);
    n.actions["tap"] = [share, props = n.props](const Json&) { share(props.toJson()); };
  } else if (d.kind == "Text"sv && n.props.value("hasLinks", false)) {
    auto open = scope.env->get(env::openURL);
    n.actions["openLink"] = [open](const Json& url) { open(url.get<std::string>()); };
  } else if (d.kind == "List"sv || d.kind == "Form"sv) {
    auto mode = scope.env->get(env::editMode);
    n.props.set("editMode", toString(mode ? mode->get() : EditMode::inactive));
  }

  resolveModifierContent(n, d, scope, pass, resolvedContent);
  return n;
}
}  // namespace platform::ui
