// Navigation stacks: the levels pushed by links, by a typed path and by presented destinations.
#include <any>
#include <memory>
#include <optional>

#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

void Runtime::resolveNavigation(Node& n, const ViewData& d, Scope scope, Pass& pass) {
  auto level = std::make_unique<NavLevel>();
  const auto* typedPath = std::any_cast<Binding<NavigationPath>>(&d.value);
  const NavigationPath pushed = typedPath ? typedPath->get() : NavigationPath();
  scope.nav = level.get();
  scope.navStack = std::make_shared<const std::string>(n.id);
  scope.navLevel = 0;
  scope.navTyped = pushed.count();
  if (typedPath) scope.navPath = *typedPath;
  if (!d.children.empty()) n.children.push_back(resolve(d.children[0], n.id, 0, scope, pass));
  std::weak_ptr<bool> alive = alive_;
  // Destinations declared on a level serve the values pushed above it.
  std::vector<decltype(Modifier::destination)> destinations;
  for (std::size_t k = 0;; ++k) {
    destinations.insert(destinations.end(), level->typed.begin(), level->typed.end());
    auto& path = navPaths_[n.id];
    std::optional<View> destination;
    ActionHandler pop;
    if (k < pushed.count()) {
      // The innermost declaration for the value's type wins; a value no one declared a
      // destination for shows nothing, and nothing above it.
      const auto& element = pushed.elements()[k];
      for (auto it = destinations.rbegin(); it != destinations.rend() && !destination; ++it)
        destination = (*it)(element);
      if (!destination) {
        scope.navTyped = k;
        break;
      }
      pop = [binding = *typedPath, k](const Json&) {
        NavigationPath p = binding.get();
        p.removeLast(p.count() - std::min(p.count(), k));
        binding.set(p);
      };
    } else if (std::size_t j = k - pushed.count(); j < path.size() && level->links.count(path[j])) {
      destination = level->links[path[j]];
      pop = [this, stack = n.id, j](const Json&) { navPaths_[stack].resize(j); };
    } else {
      if (j < path.size()) path.resize(j);  // the link that pushed it is gone
      if (!level->presented.empty()) {
        destination = level->presented.front().first;
        pop = level->presented.front().second;
      }
    }
    if (!destination) break;
    ActionHandler popAndUpdate = [this, alive, pop](const Json& v) {
      pop(v);
      if (!alive.expired()) invalidate();
    };
    auto next = std::make_unique<NavLevel>();
    Scope s = scope;
    s.nav = next.get();
    s.navLevel = k + 1;
    auto env = std::make_shared<EnvironmentValues>(*scope.env);
    env->set(env::dismiss, DismissAction([popAndUpdate] { popAndUpdate(Json()); }));
    s.env = env;
    Node dn;
    dn.kind = "NavigationDestination";
    dn.id = n.id + "/Destination[" + std::to_string(k + 1) + "]";
    dn.actions["dismiss"] = popAndUpdate;
    dn.children.push_back(resolve(*destination, dn.id, 0, s, pass));
    n.children.push_back(std::move(dn));
    level = std::move(next);
  }
  n.props.set("depth", n.children.empty() ? 0 : n.children.size() - 1);
}
}  // namespace platform::ui
