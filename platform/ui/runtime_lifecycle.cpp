// Lifecycle hooks: appear, disappear, change, task, timer, haptic, geometry and preference
// hooks, run once an evaluation has settled.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "platform/ui/layout_estimate.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using platform::foundation::RunLoop;
using namespace std::string_view_literals;

namespace {
// The reports of a preference key inside `n`, in the order of the tree: its children, then
// what its modifiers below `before` carry and report (a modifier sees only what is inside it).
void collectPreferences(const Node& n, const Json& key, std::size_t before, Json& out) {
  // Passing size_t(-1) sets no limit, so every modifier of a nested node counts; only the node
  // carrying the hook is cut off at the hook's own position.
  for (const auto& c : n.children) collectPreferences(c, key, std::size_t(-1), out);
  const std::size_t end = std::min(before, n.modifiers.size());
  for (std::size_t i = 0; i < end; ++i) {
    // An attachment belongs to the modifier with the same index, so its reports come just before
    // that modifier's own, and those of modifiers at or past the limit are left out.
    for (const auto& a : n.attachments)
      if (a.modifierIndex == static_cast<int>(i)) collectPreferences(a, key, std::size_t(-1), out);
    const Modifier& m = n.modifiers[i];
    if (m.name == "preference"sv && m.args["key"] == key) out.push_back(m.args["value"]);
  }
}

}  // namespace

// Compares this pass's registrations with the entries kept in life_ from earlier passes and brings
// those up to date. Hooks found due are only collected in calls and run at the very end, so a
// handler never runs while life_ is being walked or an entry is half updated.
void Runtime::commit(Pass& pass) {
  std::vector<std::function<void()>> calls;
  std::set<std::string> present;
  for (const auto* r : pass.registrations) present.insert(r->id);

  // Views that left the tree first: their disappear hooks, tasks and timers.
  for (auto it = life_.begin(); it != life_.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    LifeEntry& e = *it->second;
    e.stop();
    // The entry still holds the modifiers copied at its last commit, which is how a view without a
    // registration can run its hook. The handler is copied into the call because the entry is
    // erased below, before the calls run.
    for (const auto& m : e.modifiers)
      if (m.name == "onDisappear"sv) calls.push_back([h = m.actions.at("run")] { h(Json()); });
    // A presentation's entry has no modifiers, only this handler: closing a sheet removes its
    // registration, and that is what brings it here.
    if (e.onDismiss) calls.push_back([h = e.onDismiss] { h(Json()); });
    it = life_.erase(it);
  }

  // The node a geometry or preference hook reads, found along its id: a pass with a few such
  // hooks need not index the whole tree (a part evaluated again leaves no index behind).
  const auto hooked = [this](const std::string& id) -> const Node* {
    // An index already made is trusted fully, so an id it lacks gives null without walking the
    // tree.
    if (!index_.empty()) {
      auto it = index_.find(id);
      return it == index_.end() ? nullptr : it->second;
    }
    std::vector<Node*> path;
    return pathTo(tree_, id, path) ? path.back() : nullptr;
  };
  std::weak_ptr<bool> alive = alive_;
  for (const auto* registration : pass.registrations) {
    const Pass::Registration& r = *registration;
    auto& slot = life_[r.id];
    // A lookup in life_ creates an empty slot for an unknown id, so a null slot means the view was
    // absent at the last commit.
    bool isNew = !slot;
    if (isNew) slot = std::make_unique<LifeEntry>();
    LifeEntry& e = *slot;
    // Replaced at each commit, so a timer that goes on running finds the newest handler here.
    e.modifiers = r.modifiers;
    e.onDismiss = r.onDismiss;
    // The position i is the key under which a modifier's old value, task or timer is found again
    // at the next commit.
    for (std::size_t i = 0; i < r.modifiers.size(); ++i) {
      const Modifier& m = r.modifiers[i];
      if (m.name == "onAppear"sv && isNew) {
        calls.push_back([h = m.actions.at("run")] { h(Json()); });
      } else if (m.name == "onChange"sv) {
        const Json& value = m.args["value"];
        auto old = e.changeValues.find(i);
        // The first value seen has nothing to differ from: it is reported only when initial is
        // asked for, with old and new the same.
        if (old == e.changeValues.end()) {
          if (m.args.value("initial", false))
            calls.push_back([h = m.actions.at("run"), value] {
              h(Json{{"old", value}, {"new", value}});
            });
        } else if (old->second != value) {
          calls.push_back([h = m.actions.at("run"), o = old->second, value] {
            h(Json{{"old", o}, {"new", value}});
          });
        }
        // Kept even when nothing was called, as the next pass compares with it.
        e.changeValues[i] = value;
      } else if (m.name == "task"sv) {
        const Json& key = m.args["key"];
        auto running = e.tasks.find(i);
        // An unchanged key leaves the task alone, whether running or finished. When the key goes
        // from 1 to 2, the old flag is set and a new body is posted with a flag of its own.
        if (running != e.tasks.end() && running->second.key == key) continue;
        if (running != e.tasks.end()) running->second.cancelled->store(true);
        auto flag = std::make_shared<std::atomic<bool>>(false);
        e.tasks[i] = LifeEntry::Task{key, flag};
        // Posted rather than called, so the body starts from the run loop. The flag is read first,
        // since the task may be cancelled before its turn; after that the body must ask the
        // function it is given.
        RunLoop::main().post([flag, body = m.task, alive] {
          if (flag->load() || alive.expired() || !body) return;
          body([flag] { return flag->load(); });
        });
      } else if (m.name == "onTimer"sv) {
        double interval = m.args.as<args::Number>().value;
        auto t = e.timers.find(i);
        // The timer is kept while its interval holds, otherwise each evaluation would start its
        // countdown over.
        if (t != e.timers.end() && t->second.first == interval) continue;
        if (t != e.timers.end()) RunLoop::main().cancel(t->second.second);
        // The timer carries the view's id and the modifier's position, not the handler, so it
        // calls what the latest commit stored.
        auto timer = RunLoop::main().every(interval, [this, alive, id = r.id, i] {
          if (!alive.expired()) fireTimer(id, i);
        });
        e.timers[i] = {interval, timer};
      } else if (m.name == "sensoryFeedback"sv) {
        const Json& trigger = m.args["trigger"];
        auto old = e.triggers.find(i);
        // The first trigger is only remembered; feedback plays when a later one differs.
        if (old != e.triggers.end() && old->second != trigger) {
          std::string name = m.args["feedback"];
          std::optional<double> intensity;
          if (m.args.contains("intensity") && m.args["intensity"].is_number())
            intensity = m.args["intensity"].get<double>();
          // The name is matched against each value up to stop; a name that matches none plays
          // nothing.
          for (int h = 0; h <= static_cast<int>(HapticFeedback::stop); ++h)
            if (toString(static_cast<HapticFeedback>(h)) == name)
              calls.push_back(
                  [h, intensity] { Haptics::play(static_cast<HapticFeedback>(h), intensity); });
        }
        e.triggers[i] = trigger;
      } else if (m.name == "onGeometryChange"sv) {
        auto measured = measured_.find(r.id);
        const Node* node = hooked(r.id);
        if (!node) continue;
        // A size measured for the node wins; until there is one, the layout estimate stands in.
        Size size =
            measured != measured_.end() ? measured->second : estimateSize(*node, r.proposal);
        if (m.compute) {
          auto insets = measuredSafeArea_.find(r.id);
          GeometryProxy proxy{size,
                              insets != measuredSafeArea_.end() ? insets->second : r.safeArea};
          Json value = m.compute(Json(proxy));
          auto last = e.computed.find(i);
          // The computed value is compared, not the size: if it tells only whether the width
          // exceeds 400, going from 500 to 600 calls nothing. The first value is always reported.
          if (last != e.computed.end() && last->second == value) continue;
          e.computed[i] = value;
          calls.push_back([h = m.actions.at("value"), value] { h(value); });
          continue;
        }
        if (e.lastSize && *e.lastSize == size) continue;
        e.lastSize = size;
        calls.push_back([h = m.actions.at("size"), size] { h(Json(size)); });
      } else if (m.name == "onPreferenceChange"sv) {
        const Node* node = hooked(r.id);
        if (!node || !m.compute) continue;
        Json reports = Json::array();
        // The hook's own position is the limit, so preferences set by modifiers after it are not
        // seen.
        collectPreferences(*node, m.args["key"], i, reports);
        Json value = m.compute(reports);
        auto last = e.computed.find(i);
        // Before any report the default counts as the previous value, so a first result equal to
        // it stays silent.
        const Json& previous = last != e.computed.end() ? last->second : m.args["default"];
        if (value == previous) continue;
        e.computed[i] = value;
        calls.push_back([h = m.actions.at("change"), value] { h(value); });
      }
    }
  }
  // A hook is an action of the program as an input's is: one that throws (a store refusing its
  // write) goes to the same handler and keeps neither the others nor the program from going on.
  for (auto& call : calls) {
    // Each call has its own try, so the hooks after a failed one still run.
    try {
      call();
    } catch (const std::exception& error) {
      // Without a handler the exception leaves commit and the remaining calls are dropped.
      if (!actionFailure_) throw;
      actionFailure_(error);
      dirty_ = true;
    }
  }
}

void Runtime::fireTimer(const std::string& id, std::size_t modifierIndex) {
  auto it = life_.find(id);
  // A tick for a view that has left, or for a position its modifiers no longer reach, does
  // nothing.
  if (it == life_.end() || modifierIndex >= it->second->modifiers.size()) return;
  // A copy, because the handler or the update below may replace the entry's modifiers.
  auto handler = it->second->modifiers[modifierIndex].actions.at("run");
  handler(Json());
  dirty_ = true;
  update();
}

void Runtime::scheduleRefresh(double interval) {
  // Zero stands for no timer, so the old one is cancelled once and its id forgotten.
  if (refreshTimer_) RunLoop::main().cancel(refreshTimer_);
  refreshTimer_ = 0;
  refreshInterval_ = interval;
  // An infinite interval means no record asked for a refresh. Otherwise it is the smallest one
  // asked for: of 60 and 1, the window refreshes every 1.
  if (std::isinf(interval)) return;
  std::weak_ptr<bool> alive = alive_;
  refreshTimer_ = RunLoop::main().every(interval, [this, alive] {
    if (alive.expired()) return;
    dirty_ = true;
    update();
  });
}

}  // namespace platform::ui
