// What modifiers show beside a node: presentations (sheets, covers, alerts ...), their
// content's detents and dismissal, and attachments.
#include <algorithm>

#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using namespace std::string_view_literals;

namespace {
// Searches the node, then its children depth first. A flag that is off does not end the search, so
// one turned on deeper inside still counts.
bool anyModifier(const Node& n, const char* name, bool inPresentations = false) {
  if (auto m = n.modifier(name); m && m->args.as<args::Flag>().on) return true;
  for (const auto& c : n.children)
    if (anyModifier(c, name, inPresentations)) return true;
  return false;
}

// The first match in tree order wins, an outer node before its children. The pointer leads into
// the tree and holds only while that node stays in place.
const Modifier* findModifier(const Node& n, const char* name) {
  if (auto m = n.modifier(name)) return m;
  for (const auto& c : n.children)
    if (auto m = findModifier(c, name)) return m;
  return nullptr;
}

}  // namespace

bool offersDetent(const Json& detents, const Json& detent) {
  // A null choice, as the sheet's slot holds before the user moves it, is never offered.
  if (!detent.is_object()) return false;
  const Detent wanted = detentFromJson(detent);
  return std::any_of(detents.begin(), detents.end(),
                     [&](const Json& d) { return detentFromJson(d) == wanted; });
}

// Content goes one of three ways: a presentation becomes a node of its own, a navigation
// destination is handed to the enclosing stack level, and the rest become attachments.
void Runtime::resolveModifierContent(Node& n, const ViewData& d, const Scope& scope, Pass& pass,
                                     std::map<std::size_t, std::vector<Node>>& resolved) {
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < d.modifiers.size(); ++i) {
    const Modifier& m = d.modifiers[i];
    if (m.content.empty()) continue;
    if (m.name == "presentation"sv) {
      // Nothing is made while it is not presented. Its registration is then missing too, which
      // lets commit run onDismiss.
      if (!m.args.value("presented", false)) continue;
      Node p;
      p.kind = m.args.value("kind", "");
      // The modifier's position keeps two sheets on one node apart: the one at position 2 of node
      // a gets a/Sheet[2].
      p.id = n.id + "/" + p.kind + "[" + std::to_string(i) + "]";
      p.props = Props(m.args.json());
      ActionHandler dismiss = m.actions.at("dismiss");
      ActionHandler dismissAndUpdate = [this, alive, dismiss](const Json& v) {
        // The action runs first and may end the runtime, so alive is checked after it and before
        // this is touched.
        dismiss(v);
        if (!alive.expired()) invalidate();
      };
      p.actions["dismiss"] = dismissAndUpdate;
      Scope ps;
      // A sheet starts below the status bar; a cover has the window's safe area.
      ps.safeArea = safeArea_;
      if (p.kind == "Sheet"sv) ps.safeArea.top = 0;
      auto env = std::make_shared<EnvironmentValues>(*scope.env);
      env->set(env::dismiss, DismissAction([dismissAndUpdate] { dismissAndUpdate(Json()); }));
      // The environment is copied from the presenting node, so a disabled presenter would
      // otherwise disable its sheet as well.
      env->set(env::isEnabled, true);
      ps.env = env;
      ps.proposal = window_;
      pass.presentationContent = true;
      // Taken before describePresentation adds to them: when only the content is resolved again,
      // resolvePart starts from these props, so a detent the content dropped does not linger.
      pass.presentationProps = p.props;
      p.children.push_back(resolve(m.content[0], p.id, 0, ps, pass));
      describePresentation(p);
      auto onDismiss = m.actions.find("onDismiss");
      // Registered without modifiers, only so that commit notices when the presentation's id is
      // gone and calls onDismiss.
      pass.current->registrations.push_back(
          {p.id,
           {},
           window_,
           onDismiss == m.actions.end() ? nullptr : onDismiss->second,
           ps.safeArea,
           std::string()});
      n.presentations.push_back(std::move(p));
    } else if (m.name == "navigationDestination"sv) {
      // Only noted on the level here; resolveNavigation shows the first one noted, once no pushed
      // value or link is left to show. Outside a stack it shows nothing.
      if (m.args.value("presented", false) && scope.nav)
        scope.nav->presented.emplace_back(m.content[0], m.actions.at("dismiss"));
    } else if (auto early = resolved.find(i); early != resolved.end()) {
      // This modifier's content was already resolved by the caller, so its nodes are moved in
      // rather than made twice.
      for (auto& a : early->second) n.attachments.push_back(std::move(a));
    } else {
      Scope as = scope;
      as.proposal = window_;
      std::string base = n.id + "/@" + std::string(m.name) + std::to_string(i);
      for (std::size_t k = 0; k < m.content.size(); ++k) {
        Node a = resolve(m.content[k], base, k, as, pass);
        a.slot = m.name;
        // Ties the node to its modifier; collectPreferences relies on it to place the reports in
        // order.
        a.modifierIndex = static_cast<int>(i);
        n.attachments.push_back(std::move(a));
      }
    }
  }
}

// What a presentation takes from its content: whether it may be swiped away, its detents and
// its drag indicator.
void Runtime::describePresentation(Node& p) {
  if (p.children.empty()) return;
  p.props.set("interactiveDismissDisabled",
              anyModifier(p.children[0], "interactiveDismissDisabled"));
  // These detents replace any the props already had; without the modifier both detents and
  // selection stay as they were.
  if (auto det = findModifier(p.children[0], "presentationDetents")) {
    p.props.set("detents", det->args["detents"]);
    if (det->args.contains("selection")) p.props.set("selectedDetent", det->args["selection"]);
    if (det->actions.count("selectDetent")) {
      p.actions["selectDetent"] = det->actions.at("selectDetent");
    } else if (p.kind == "Sheet"sv) {
      // Without a selection binding the sheet itself keeps where the user moved it, as the
      // phone's sheets do, until it closes or stops offering that detent.
      auto chosen = store_.slot<Json>(p.id, "selectedDetent", Json());
      // A kept choice the content no longer offers is passed over, leaving the sheet without a
      // selected detent of its own.
      if (offersDetent(p.props.nested("detents"), chosen->value))
        p.props.set("selectedDetent", chosen->value);
      p.actions["selectDetent"] = [chosen](const Json& v) { chosen->value = v; };
    }
  }
  if (auto ind = findModifier(p.children[0], "presentationDragIndicator"))
    p.props.set("dragIndicator", ind->args["visibility"]);
}
}  // namespace platform::ui
