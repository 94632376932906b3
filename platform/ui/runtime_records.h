#pragma once
// What the runtime keeps while and between evaluations: the scope flowing down the tree, the
// record of each body (what it read and left, for resolving it again alone), the pass gathering
// them, and the state of a node's lifecycle hooks. Only the runtime's own files include it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/runtime.h"

namespace platform::ui {

// What flows down the tree while resolving.
struct Runtime::Scope {
  std::shared_ptr<const EnvironmentValues> env;
  // The environment whose isEnabled made `disabled` what it is, if it was read.
  const EnvironmentValues* enabledReadIn = nullptr;
  bool disabled = false;
  bool hidden = false;
  // Its size decides how something around it is laid out (a fitting choice, a reader's share,
  // a safe-area inset, the estimated height of lazy rows): it is resolved again only with that.
  bool sizeShared = false;
  Size proposal;
  EdgeInsets safeArea;
  NavLevel* nav = nullptr;  // the navigation level being resolved, if inside a stack
  std::shared_ptr<const std::string> navStack;  // shared: scopes are copied for every node
  std::size_t navLevel = 0;
  std::size_t navTyped = 0;  // levels pushed by the stack's typed path
  std::optional<Binding<NavigationPath>> navPath;

  // Whether a body given this scope is given what it was given in `other`. Never inside a
  // navigation stack: its links register with the stack's levels as they are resolved.
  bool sameAs(const Scope& other) const {
    return env == other.env && disabled == other.disabled && hidden == other.hidden &&
           sizeShared == other.sizeShared && proposal == other.proposal &&
           safeArea == other.safeArea && !nav && !other.nav && !navStack && !other.navStack &&
           !navPath && !other.navPath;
  }
};

struct Runtime::NavLevel {
  std::map<std::string, View> links;                      // link id -> destination
  std::vector<std::pair<View, ActionHandler>> presented;  // navigationDestination(isPresented:)
  std::vector<decltype(Modifier::destination)> typed;     // navigationDestination(for:)
};

struct Runtime::Pass {
  struct Registration {
    std::string id;
    ModifierList modifiers;
    Size proposal;
    ActionHandler onDismiss;
    EdgeInsets safeArea;
    std::string inner;  // set: no registration, the place of the record of that id
  };
  Record* current = nullptr;         // the body whose part of the tree is being resolved
  bool presentationContent = false;  // the view resolved next is what a presentation shows
  Props presentationProps;           // of that presentation
  std::string part;                  // the record resolved again alone, if one is
  Node* previousPart = nullptr;      // that record's part of the tree as the last pass left it
  std::set<std::string> changed;     // the records that read what changed since the last pass
  // The components of the part whose bodies' parts of the tree were kept from the last pass,
  // with the id of each body's node.
  std::vector<std::pair<std::string, std::string>> kept;
  // Gathered from every record, in the order of the tree.
  std::vector<const Registration*> registrations;
  std::set<const Observable*> observed;
  std::map<std::string, std::pair<std::function<std::uint64_t()>, std::uint64_t>> watched;
  std::vector<std::weak_ptr<platform::data::PersistentModel>> models;
  std::unordered_set<const platform::data::PersistentModel*> modelsSeen;
  std::set<std::string> lazy;  // the lazy stacks resolved
  double minRefresh = std::numeric_limits<double>::infinity();
};

// One body's part of the tree, from its node down to the nodes of the bodies below it: how to
// resolve it again alone, what it read (state of its own, managers, stores, model objects) and
// what it left for the runtime (lifecycle hooks, lazy stacks, refresh). The content of a
// presentation has one too, so that a sheet is resolved again without the screen beneath it.
struct Runtime::Record {
  std::string id;
  View view;
  std::string parentId;
  std::size_t position = 0;
  Scope scope;
  std::string enclosing;         // the record around this one; none for the outermost
  std::uint64_t generation = 0;  // of the evaluation that made it
  // Resolved again only with the record around it: its links are registered with a navigation
  // stack around it, or its size lays out something around it.
  bool pinned = false;
  bool presentationContent = false;
  Props presentationProps;  // of the presentation showing it, before its content adds to them
  std::vector<Pass::Registration> registrations;
  std::set<const Observable*> observed;
  std::map<std::string, std::pair<std::function<std::uint64_t()>, std::uint64_t>> watched;
  std::vector<std::weak_ptr<platform::data::PersistentModel>> models;
  std::unordered_set<const platform::data::PersistentModel*> modelsSeen;
  const platform::data::PersistentModel* lastModel = nullptr;  // read last, already counted
  std::vector<std::string> lazy;
  double minRefresh = std::numeric_limits<double>::infinity();
  // What a component's body was given (the scope inside the node's own modifiers), and the
  // soonest refresh of the part of the tree its body made: what keeping that part needs.
  std::optional<Scope> bodyScope;
  double bodyMinRefresh = std::numeric_limits<double>::infinity();
};

// The records of the last evaluation, keyed by node id, and what must be resolved again.
struct Runtime::Bodies {
  std::map<std::string, Record> records;
  // The record "" holds what lies outside every body (a root that is no component).
  static constexpr const char* kOutside = "";
  std::set<std::string> changed;  // records that read something that changed
  bool all = true;                // the whole window is resolved again
  std::uint64_t generation = 0;   // of the evaluation under way

  // The record that must be resolved for `id` to be: itself, or the first one around it that
  // can be resolved alone. None when only the whole window will do.
  const Record* resolvable(const std::string& id) const {
    auto it = records.find(id);
    while (it != records.end() && it->second.pinned) it = records.find(it->second.enclosing);
    if (it == records.end() || it->first == kOutside) return nullptr;
    return &it->second;
  }

  // Whether the record `id` lies inside one of `parts` (not counting itself).
  bool inside(const std::string& id, const std::set<std::string>& parts) const {
    auto it = records.find(id);
    while (it != records.end() && it->first != kOutside) {
      it = records.find(it->second.enclosing);
      if (it != records.end() && parts.count(it->first)) return true;
    }
    return false;
  }
};

struct Runtime::LifeEntry {
  using RunLoop = platform::foundation::RunLoop;
  struct Task {
    Json key;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  ModifierList modifiers;
  ActionHandler onDismiss;
  std::map<std::size_t, Json> changeValues;
  std::map<std::size_t, Task> tasks;
  std::map<std::size_t, std::pair<double, RunLoop::TimerId>> timers;
  std::map<std::size_t, Json> triggers;
  std::optional<Size> lastSize;
  std::map<std::size_t, Json> computed;  // last watched geometry values and preferences

  void stop() {
    for (auto& [i, t] : tasks) t.cancelled->store(true);
    for (auto& [i, t] : timers) RunLoop::main().cancel(t.second);
    tasks.clear();
    timers.clear();
  }
};

// Whether the node `id` is the node `ancestor` or lies below it: an id holds its ancestors' ids.
inline bool isWithin(const std::string& id, const std::string& ancestor) {
  return id.compare(0, ancestor.size(), ancestor) == 0 &&
         (id.size() == ancestor.size() || id[ancestor.size()] == '/');
}
// The nodes from `at` down to the node `id` (both included); false when `id` is not in the tree.
bool pathTo(Node& at, const std::string& id, std::vector<Node*>& path);
// Whether `child` is one of the presentations of `parent`.
bool isPresentationOf(const Node& parent, const Node* child);
// A number for a body's part of the tree no other part had (Node::made).
std::uint64_t newBodyNumber();
// Whether a presentation offering `detents` offers `detent`.
bool offersDetent(const Json& detents, const Json& detent);

}  // namespace platform::ui
