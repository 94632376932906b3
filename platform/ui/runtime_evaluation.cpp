// Evaluating the window: the whole of it, or the parts whose bodies read what changed, and
// what the runtime keeps from it (subscriptions, watches, lazy windows, lifecycle hooks).
#include <memory>
#include <optional>

#include "platform/data/persistent_model.h"
#include "platform/foundation/clock.h"
#include "platform/ui/evaluation_clock.h"
#include "platform/ui/motion.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

Context Runtime::makeContext(const std::string& id, const Scope& scope, Pass& pass) {
  std::weak_ptr<bool> alive = alive_;
  Context::Services services;
  services.store = &store_;
  // A change of the state this body keeps resolves this body again, and what it shows.
  services.invalidate = [this, alive, id] {
    if (!alive.expired()) invalidateBody(id);
  };
  services.observe = [&pass](const Observable& o) { pass.current->observed.insert(&o); };
  services.watch = [&pass](const std::string& key, std::function<std::uint64_t()> version,
                           std::uint64_t seen) {
    pass.current->watched.try_emplace(key, std::move(version), seen);
  };
  return Context(id, scope.env, scope.proposal, now_, std::move(services), scope.safeArea);
}

void Runtime::evaluate() {
  auto steps = takeAnimatedSteps();
  // Changes made under different animations: the tree passes through what each step leaves,
  // each step marking the changes it makes with its own animation (a mark stays while its
  // value holds), and only the last settles.
  if (evaluated_ && bodies_ && steps.size() > 1) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) step->put(false);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (i > 0)
        for (const auto& [owner, animation] : steps[i].animations) bodies_->changed.insert(owner);
      steps[i].put(true);
      if (i + 1 < steps.size()) evaluate(steps[i].animations, false);
    }
  }
  evaluate(steps.empty() ? std::map<std::string, Json>() : steps.back().animations, true);
}

void Runtime::evaluate(const std::map<std::string, Json>& animatedChanges, bool settles) {
  now_ = platform::foundation::Clock::now();
  ScopedEvaluationClock clock(now_);
  if (!bodies_) bodies_ = std::make_unique<Bodies>();
  ++bodies_->generation;
  Pass pass;
  store_.beginPass();
  // Every model object a body reads, once for each body (a body reads the same few many times).
  platform::data::PersistentModel::AccessScope reads(
      [&pass](const platform::data::PersistentModel& model, std::size_t) {
        Record& reader = *pass.current;
        if (&model == reader.lastModel) return;
        reader.lastModel = &model;
        if (!reader.modelsSeen.insert(&model).second) return;
        auto weak = const_cast<platform::data::PersistentModel&>(model).weak_from_this();
        if (!weak.expired()) reader.models.push_back(std::move(weak));
      });
  struct Resolving {
    Runtime& runtime;
    bool done = false;
    explicit Resolving(Runtime& r) : runtime(r) { runtime.resolving_ = true; }
    // A pass that failed half-way leaves records that no longer match the tree.
    ~Resolving() {
      runtime.resolving_ = false;
      if (!done) runtime.bodies_->all = true;
    }
  };

  std::optional<std::vector<Located>> parts;  // the parts resolved again, if not the window
  if (!bodies_->all) {
    pass.changed = bodies_->changed;
    parts = partsToResolve();
    // What changed left with the last evaluation: nothing shown changes.
    if (parts && parts->empty()) return;
  }
  if (!parts) {
    bodies_->all = false;
    bodies_->changed.clear();
    bodies_->records.clear();
    pass.current = &bodies_->records[Bodies::kOutside];
    auto rootEnv = std::make_shared<EnvironmentValues>(env_);
    std::weak_ptr<bool> alive = alive_;
    if (!env_.has(env::editMode.name))
      rootEnv->set(env::editMode, std::optional<Binding<EditMode>>(
                                      Binding<EditMode>([this] { return editMode_; },
                                                        [this, alive](const EditMode& m) {
                                                          if (alive.expired()) return;
                                                          editMode_ = m;
                                                          invalidate();
                                                        })));
    Scope scope;
    scope.env = rootEnv;
    scope.proposal = window_;
    scope.safeArea = safeArea_;
    Node tree;
    {
      Resolving resolving(*this);
      tree = resolve(root_, "", 0, scope, pass);
      resolving.done = true;
    }
    store_.endPass();
    // What moves from the tree before to this one is played by the page.
    if (evaluated_) moved_ = markMotion(tree, tree_, animatedChanges, moved_);
    // Made again at the first lookup: a frame nobody inspects never pays for it.
    index_.clear();
    parents_.clear();
    tree_ = std::move(tree);
  } else {
    index_.clear();
    parents_.clear();
    std::vector<std::string> owners;  // of state in the parts' old nodes
    {
      Resolving resolving(*this);
      for (auto& part : *parts) resolvePart(part, pass, owners, animatedChanges);
      resolving.done = true;
    }
    store_.endPass(owners);
  }
  evaluated_ = true;
  if (!settles) return;
  ++evaluations_;
  settle(pass);
}

void Runtime::settle(Pass& pass) {
  std::set<std::string> lazy;
  gather(bodies_->records[Bodies::kOutside], pass, lazy);

  // Keep subscriptions to the managers read by the window's bodies only.
  std::weak_ptr<bool> alive = alive_;
  for (auto it = subscriptions_.begin(); it != subscriptions_.end();)
    it = pass.observed.count(it->first) ? std::next(it) : subscriptions_.erase(it);
  for (const Observable* o : pass.observed)
    if (!subscriptions_.count(o))
      subscriptions_.emplace(o, const_cast<Observable*>(o)->subscribe([this, alive, o] {
        if (alive.expired()) return;
        for (const auto& [id, record] : bodies_->records)
          if (record.observed.count(o)) invalidateBody(id);
      }));

  for (auto it = lazyWindows_.begin(); it != lazyWindows_.end();)
    it = lazy.count(it->first) ? std::next(it) : lazyWindows_.erase(it);
  watchStores(std::move(pass.watched));
  watchModels(pass.models);
  commit(pass);
  if (pass.minRefresh != refreshInterval_) scheduleRefresh(pass.minRefresh);
}
}  // namespace platform::ui
