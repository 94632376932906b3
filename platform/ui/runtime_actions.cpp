// The actions a node takes from where it is shown: links push on their navigation stack, open
// or share through the environment.
#include <algorithm>
#include <any>
#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using namespace std::string_view_literals;

void Runtime::attachActions(Node& n, const ViewData& d, const Scope& scope) {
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
}
}  // namespace platform::ui
