#include "platform/ui/runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/data/persistent_model.h"
#include "platform/foundation/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/evaluation_clock.h"
#include "platform/ui/input_message.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_estimate.h"
#include "platform/ui/motion.h"
#include "platform/ui/view_kind.h"

namespace platform::ui {

using platform::foundation::RunLoop;
using namespace std::string_view_literals;

// What flows down the tree while resolving.
struct Runtime::Scope {
  std::shared_ptr<const EnvironmentValues> env;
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

  // The record `id` and every record inside it leave.
  void erase(const std::string& id) {
    auto it = records.find(id);
    if (it == records.end()) return;
    std::vector<std::string> inner;
    for (const auto& r : it->second.registrations)
      if (!r.inner.empty()) inner.push_back(r.inner);
    records.erase(it);
    for (const auto& i : inner) erase(i);
  }
};

struct Runtime::LifeEntry {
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

namespace {
bool isLifecycle(const std::string& name) {
  return name == "onAppear"sv || name == "onDisappear"sv || name == "onChange"sv ||
         name == "task"sv || name == "onTimer"sv || name == "sensoryFeedback"sv ||
         name == "onGeometryChange"sv || name == "onPreferenceChange"sv;
}

std::string idText(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

bool anyModifier(const Node& n, const char* name, bool inPresentations = false) {
  if (auto m = n.modifier(name); m && m->args.as<args::Flag>().on) return true;
  for (const auto& c : n.children)
    if (anyModifier(c, name, inPresentations)) return true;
  return false;
}

const Modifier* findModifier(const Node& n, const char* name) {
  if (auto m = n.modifier(name)) return m;
  for (const auto& c : n.children)
    if (auto m = findModifier(c, name)) return m;
  return nullptr;
}

bool offersDetent(const Json& detents, const Json& detent) {
  if (!detent.is_object()) return false;
  const Detent wanted = detentFromJson(detent);
  return std::any_of(detents.begin(), detents.end(),
                     [&](const Json& d) { return detentFromJson(d) == wanted; });
}

// The reports of a preference key inside `n`, in the order of the tree: its children, then
// what its modifiers below `before` carry and report (a modifier sees only what is inside it).
void collectPreferences(const Node& n, const Json& key, std::size_t before, Json& out) {
  for (const auto& c : n.children) collectPreferences(c, key, std::size_t(-1), out);
  const std::size_t end = std::min(before, n.modifiers.size());
  for (std::size_t i = 0; i < end; ++i) {
    for (const auto& a : n.attachments)
      if (a.modifierIndex == static_cast<int>(i)) collectPreferences(a, key, std::size_t(-1), out);
    const Modifier& m = n.modifiers[i];
    if (m.name == "preference"sv && m.args["key"] == key) out.push_back(m.args["value"]);
  }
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

namespace {
// The runtimes of this process (all on the main thread), for storesDidChange.
std::set<Runtime*>& liveRuntimes() {
  static std::set<Runtime*> runtimes;
  return runtimes;
}
}  // namespace

void storesDidChange() {
  for (Runtime* runtime : liveRuntimes()) {
    // Checked once the writer's action has finished, not in the middle of it.
    RunLoop::main().post([runtime] {
      if (liveRuntimes().count(runtime)) runtime->checkForChanges();
    });
  }
}

Runtime::Runtime(View root, Size windowSize) : root_(std::move(root)), window_(windowSize) {
  liveRuntimes().insert(this);
  std::weak_ptr<bool> alive = alive_;
  hapticListener_ = Haptics::listen([this, alive](HapticFeedback h) {
    if (!alive.expired()) haptics_.push_back(h);
  });
}

Runtime::~Runtime() {
  liveRuntimes().erase(this);
  if (watchTimer_) RunLoop::main().cancel(watchTimer_);
  alive_.reset();
  for (auto& [id, e] : life_) e->stop();
  if (refreshTimer_) RunLoop::main().cancel(refreshTimer_);
}

void Runtime::setRoot(View root) {
  root_ = std::move(root);
  invalidate();
}

void Runtime::setWindowSize(Size size) {
  window_ = size;
  invalidate();
}

void Runtime::setSafeAreaInsets(EdgeInsets insets) {
  safeArea_ = insets;
  invalidate();
}

const Node& Runtime::tree() {
  if (!evaluated_ || dirty_) updateChanged();
  return tree_;
}

void Runtime::invalidate() {
  if (bodies_) bodies_->all = true;
  post();
}

void Runtime::invalidateBody(const std::string& id) {
  if (bodies_) bodies_->changed.insert(id);
  post();
}

void Runtime::post() {
  dirty_ = true;
  if (posted_) return;
  posted_ = true;
  std::weak_ptr<bool> alive = alive_;
  RunLoop::main().post([this, alive] {
    if (alive.expired()) return;
    posted_ = false;
    if (dirty_ && !updating_) updateChanged();
  });
}

void Runtime::update() {
  if (bodies_) bodies_->all = true;
  updateChanged();
}

void Runtime::updateChanged() {
  if (updating_) {  // a hook asked for an update while one runs: the loop below takes it
    dirty_ = true;
    return;
  }
  updating_ = true;
  // Hooks that keep changing state would loop forever; the platform settles too, so a
  // bounded number of passes is enough.
  for (int pass = 0; pass < 16; ++pass) {
    dirty_ = false;
    evaluate();
    if (!dirty_) break;
  }
  updating_ = false;
  if (listener_) listener_(tree_);
}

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
    auto animatedChanges = takeAnimatedChanges();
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
      const auto animatedChanges = takeAnimatedChanges();
      for (auto& part : *parts) resolvePart(part, pass, owners, animatedChanges);
      resolving.done = true;
    }
    store_.endPass(owners);
  }
  evaluated_ = true;
  ++evaluations_;
  settle(pass);
}

namespace {
// The nodes from `at` down to the node `id` (both included), along the nodes whose ids begin
// with theirs (an id holds its ancestors' ids); empty when `id` is not in the tree.
bool pathTo(Node& at, const std::string& id, std::vector<Node*>& path) {
  path.push_back(&at);
  if (at.id == id) return true;
  auto leadsTo = [&](const Node& n) {
    return id.compare(0, n.id.size(), n.id) == 0 &&
           (id.size() == n.id.size() || id[n.id.size()] == '/');
  };
  for (auto* nodes : {&at.children, &at.attachments, &at.presentations})
    for (auto& n : *nodes)
      if (leadsTo(n) && pathTo(n, id, path)) return true;
  path.pop_back();
  return false;
}

bool isPresentationOf(const Node& parent, const Node* child) {
  return !parent.presentations.empty() && child >= parent.presentations.data() &&
         child < parent.presentations.data() + parent.presentations.size();
}
}  // namespace

// The records that read what changed, each as the part to resolve again (none inside another),
// with where it is in the tree; none when only the whole window will do.
std::optional<std::vector<Runtime::Located>> Runtime::partsToResolve() {
  std::set<std::string> ids;
  for (const auto& id : bodies_->changed) {
    // A record gone with the last evaluation read nothing shown any more.
    if (!bodies_->records.count(id)) continue;
    const Record* record = bodies_->resolvable(id);
    if (!record) return std::nullopt;
    ids.insert(record->id);
  }
  bodies_->changed.clear();
  std::vector<Located> parts;
  for (const auto& id : ids) {
    if (bodies_->inside(id, ids)) continue;
    std::vector<Node*> path;
    if (!pathTo(tree_, id, path)) return std::nullopt;
    Located part{id, path.back(), nullptr, {}};
    // What a presentation takes from its content (detents, dismissal) is taken again when a
    // part of its content changes.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      if (!isPresentationOf(*path[i - 1], path[i])) continue;
      auto content = bodies_->records.find(path[i + 1]->id);
      if (content == bodies_->records.end() || !content->second.presentationContent)
        return std::nullopt;
      part.presentation = path[i];
      part.presentationProps = content->second.presentationProps;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

namespace {
// The ids of `node` and of every node below it.
void collectIds(const Node& node, std::vector<std::string>& ids) {
  ids.push_back(node.id);
  for (auto* nodes : {&node.children, &node.attachments, &node.presentations})
    for (const auto& n : *nodes) collectIds(n, ids);
}
}  // namespace

void Runtime::resolvePart(const Located& part, Pass& pass, std::vector<std::string>& owners,
                          const std::map<std::string, Json>& animatedChanges) {
  Record was = std::move(bodies_->records.at(part.id));
  bodies_->erase(part.id);
  collectIds(*part.node, owners);
  auto enclosing = bodies_->records.find(was.enclosing);
  pass.current = enclosing != bodies_->records.end() ? &enclosing->second
                                                     : &bodies_->records[Bodies::kOutside];
  pass.presentationContent = was.presentationContent;
  pass.presentationProps = was.presentationProps;
  pass.part = part.id;
  Node fresh = resolve(was.view, was.parentId, was.position, was.scope, pass);
  pass.part.clear();
  // Set by the caller, not by resolving.
  fresh.slot = part.node->slot;
  fresh.modifierIndex = part.node->modifierIndex;
  {
    // What moves is marked against what it replaces, under a parent both had, as in a whole
    // tree (a view that was there keeps the mark of its coming in).
    Node before, after;
    before.id = after.id = was.parentId;
    before.children.push_back(std::move(*part.node));
    after.children.push_back(std::move(fresh));
    if (markMotion(after, before, animatedChanges, moved_)) moved_ = true;
    *part.node = std::move(after.children.front());
  }
  if (part.presentation) {
    part.presentation->props = part.presentationProps;
    part.presentation->actions.erase("selectDetent");
    describePresentation(*part.presentation);
  }
}

// What the window's records read and left, in the order of the tree.
void Runtime::gather(const Record& record, Pass& pass, std::set<std::string>& lazy) {
  pass.observed.insert(record.observed.begin(), record.observed.end());
  for (const auto& [key, watch] : record.watched) pass.watched.try_emplace(key, watch);
  for (const auto& model : record.models)
    if (auto read = model.lock(); read && pass.modelsSeen.insert(read.get()).second)
      pass.models.push_back(model);
  lazy.insert(record.lazy.begin(), record.lazy.end());
  pass.minRefresh = std::min(pass.minRefresh, record.minRefresh);
  for (const auto& r : record.registrations) {
    if (r.inner.empty()) {
      pass.registrations.push_back(&r);
    } else if (auto inner = bodies_->records.find(r.inner); inner != bodies_->records.end()) {
      gather(inner->second, pass, lazy);
    }
  }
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

void Runtime::watchStores(
    std::map<std::string, std::pair<std::function<std::uint64_t()>, std::uint64_t>> watched) {
  watched_ = std::move(watched);
  if (watched_.empty() && watchTimer_) {
    RunLoop::main().cancel(watchTimer_);
    watchTimer_ = 0;
  } else if (!watched_.empty() && !watchTimer_) {
    std::weak_ptr<bool> alive = alive_;
    watchTimer_ = RunLoop::main().every(1.0, [this, alive] {
      if (!alive.expired()) checkForChanges();
    });
  }
}

void Runtime::watchModels(const std::vector<std::weak_ptr<platform::data::PersistentModel>>& read) {
  std::unordered_map<const platform::data::PersistentModel*, ModelWatch> next;
  next.reserve(read.size());
  std::weak_ptr<bool> alive = alive_;
  for (const auto& weak : read) {
    auto model = weak.lock();
    if (!model) continue;
    auto kept = models_.find(model.get());
    // An address may come back for another object once the first is gone.
    if (kept != models_.end() && kept->second.model.lock() == model) {
      next.emplace(model.get(), std::move(kept->second));
      continue;
    }
    // A change made while bodies are being read (a fetch bringing the store's values) is
    // already what the rest of this evaluation reads; a body that wrote what it read would
    // otherwise redraw for ever.
    const platform::data::PersistentModel* address = model.get();
    next.emplace(address, ModelWatch{weak, model->observe([this, alive, address](std::size_t) {
                                       if (alive.expired() || resolving_) return;
                                       for (const auto& [id, record] : bodies_->records)
                                         if (record.modelsSeen.count(address)) invalidateBody(id);
                                     })});
  }
  models_ = std::move(next);
}

bool Runtime::checkForChanges() {
  // An evaluation of the whole window is due anyway and reads them afresh.
  if (!bodies_ || (dirty_ && bodies_->all)) return false;
  std::map<std::string, std::uint64_t> versions;
  for (const auto& [key, watch] : watched_) versions[key] = watch.first();
  bool moved = false;
  for (const auto& [id, record] : bodies_->records) {
    for (const auto& [key, watch] : record.watched) {
      auto version = versions.find(key);
      if (version != versions.end() && version->second == watch.second) continue;
      bodies_->changed.insert(id);
      moved = true;
      break;
    }
  }
  if (!moved) return false;
  dirty_ = true;
  updateChanged();
  return true;
}

void Runtime::index(const Node& node, std::string_view parent) {
  index_[node.id] = &node;
  if (!parent.empty()) parents_[node.id] = parent;
  for (const auto& c : node.children) index(c, node.id);
  for (const auto& a : node.attachments) index(a, node.id);
  for (const auto& p : node.presentations) index(p, node.id);
}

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

void Runtime::resolveModifierContent(Node& n, const ViewData& d, const Scope& scope, Pass& pass,
                                     std::map<std::size_t, std::vector<Node>>& resolved) {
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < d.modifiers.size(); ++i) {
    const Modifier& m = d.modifiers[i];
    if (m.content.empty()) continue;
    if (m.name == "presentation"sv) {
      if (!m.args.value("presented", false)) continue;
      Node p;
      p.kind = m.args.value("kind", "");
      p.id = n.id + "/" + p.kind + "[" + std::to_string(i) + "]";
      p.props = Props(m.args.json());
      ActionHandler dismiss = m.actions.at("dismiss");
      ActionHandler dismissAndUpdate = [this, alive, dismiss](const Json& v) {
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
      env->set(env::isEnabled, true);
      ps.env = env;
      ps.proposal = window_;
      pass.presentationContent = true;
      pass.presentationProps = p.props;
      p.children.push_back(resolve(m.content[0], p.id, 0, ps, pass));
      describePresentation(p);
      auto onDismiss = m.actions.find("onDismiss");
      pass.current->registrations.push_back(
          {p.id,
           {},
           window_,
           onDismiss == m.actions.end() ? nullptr : onDismiss->second,
           ps.safeArea,
           std::string()});
      n.presentations.push_back(std::move(p));
    } else if (m.name == "navigationDestination"sv) {
      if (m.args.value("presented", false) && scope.nav)
        scope.nav->presented.emplace_back(m.content[0], m.actions.at("dismiss"));
    } else if (auto early = resolved.find(i); early != resolved.end()) {
      for (auto& a : early->second) n.attachments.push_back(std::move(a));
    } else {
      Scope as = scope;
      as.proposal = window_;
      std::string base = n.id + "/@" + m.name + std::to_string(i);
      for (std::size_t k = 0; k < m.content.size(); ++k) {
        Node a = resolve(m.content[k], base, k, as, pass);
        a.slot = m.name;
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
  if (auto det = findModifier(p.children[0], "presentationDetents")) {
    p.props.set("detents", det->args["detents"]);
    if (det->args.contains("selection")) p.props.set("selectedDetent", det->args["selection"]);
    if (det->actions.count("selectDetent")) {
      p.actions["selectDetent"] = det->actions.at("selectDetent");
    } else if (p.kind == "Sheet"sv) {
      // Without a selection binding the sheet itself keeps where the user moved it, as the
      // phone's sheets do, until it closes or stops offering that detent.
      auto chosen = store_.slot<Json>(p.id, "selectedDetent", Json());
      if (offersDetent(p.props.nested("detents"), chosen->value))
        p.props.set("selectedDetent", chosen->value);
      p.actions["selectDetent"] = [chosen](const Json& v) { chosen->value = v; };
    }
  }
  if (auto ind = findModifier(p.children[0], "presentationDragIndicator"))
    p.props.set("dragIndicator", ind->args["visibility"]);
}

// A row's height before any was built or drawn: about a line of text with its padding.
constexpr double kLazyRowGuess = 44;
// Rows beyond what the page shows, as a share of what it shows: half a screen below, so that a
// scroll down finds them drawn while the page asks for more (it asks at each animation frame of
// a scroll, and a frame of rows takes milliseconds) and a list that begins below the fold has
// its first rows ready; a quarter above, for a short scroll back. Every row built beyond them is
// built again at every frame: a whole screen below made a long list cost twice its rows in view.
constexpr double kLazyMarginBelow = 0.5;
constexpr double kLazyMarginAbove = 0.25;

double Runtime::LazyWindow::height() const {
  return rowHeight > 0 ? rowHeight : estimatedHeight > 0 ? estimatedHeight : kLazyRowGuess;
}

std::pair<std::size_t, std::size_t> Runtime::LazyWindow::range(double windowHeight) const {
  const double pitch = std::max(1.0, height() + spacing);
  const double shownTop = reported ? top : 0;
  const double shownBottom = reported ? bottom : windowHeight;
  const double shown = shownBottom - shownTop;
  const auto index = [&](double rows) {
    return static_cast<std::size_t>(std::clamp(rows, 0.0, static_cast<double>(count)));
  };
  std::size_t from =
      index(std::floor((shownTop - std::max(pitch, shown * kLazyMarginAbove)) / pitch));
  std::size_t to =
      index(std::ceil((shownBottom + std::max(pitch, shown * kLazyMarginBelow)) / pitch));
  if (from >= to && count > 0) {
    // Shown past the end (the list grew shorter): its last rows, as many as fit.
    const auto fit = static_cast<std::size_t>(std::ceil((shownBottom - shownTop) / pitch)) + 1;
    to = count;
    from = count - std::min(count, fit);
  }
  return {from, to};
}

void Runtime::resolveLazyRows(Node& n, const LazyRows& rows, const Scope& scope, Pass& pass) {
  pass.current->lazy.push_back(n.id);
  LazyWindow& w = lazyWindows_[n.id];
  const bool column = viewKind(n.kind).axis == KindAxis::vertical;
  w.count = rows.count;
  w.spacing = column ? n.props.value("spacing", kDefaultSpacing) : 0;
  auto [first, last] = w.range(window_.height);
  auto build = [&](std::size_t i, bool measured = false) {
    Scope child = scope;
    // The row measured stands for the height of all the others.
    if (measured) child.sizeShared = true;
    // As in a stack: only the first and the last row reach its edges.
    if (column && i > 0) child.safeArea.top = 0;
    if (column && i + 1 < rows.count) child.safeArea.bottom = 0;
    return resolve(rows.row(i), n.id, i, std::move(child), pass);
  };
  std::vector<Node> built;
  if (first < last && w.rowHeight <= 0) {
    // Without a height from the page the rows are measured as built: the first one tells how
    // many fill the window.
    built.push_back(build(first, true));
    w.estimatedHeight = estimateSize(built.front(), scope.proposal).height;
    last = std::max(first + 1, w.range(window_.height).second);
  }
  for (std::size_t i = first + built.size(); i < last; ++i) built.push_back(build(i));
  w.first = first;
  w.last = last;

  const double height = w.height();
  auto gap = [&](const char* where, std::size_t rowsStandingFor) {
    Node g;
    g.kind = "LazyGap";
    g.id = n.id + "/LazyGap#" + where;
    g.props.set("rows", rowsStandingFor);
    g.props.set("height", rowsStandingFor * (height + w.spacing) - w.spacing);
    return g;
  };
  n.children.reserve(built.size() + 2);
  if (first > 0) n.children.push_back(gap("above", first));
  for (auto& row : built) n.children.push_back(std::move(row));
  if (last < rows.count) n.children.push_back(gap("below", rows.count - last));
  n.props.set("lazyFirst", first);
  n.props.set("lazyLast", last);
  n.props.set("rowHeight", height);
}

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
    for (const auto& m : e.modifiers)
      if (m.name == "onDisappear"sv) calls.push_back([h = m.actions.at("run")] { h(Json()); });
    if (e.onDismiss) calls.push_back([h = e.onDismiss] { h(Json()); });
    it = life_.erase(it);
  }

  std::weak_ptr<bool> alive = alive_;
  for (const auto* registration : pass.registrations) {
    const Pass::Registration& r = *registration;
    auto& slot = life_[r.id];
    bool isNew = !slot;
    if (isNew) slot = std::make_unique<LifeEntry>();
    LifeEntry& e = *slot;
    e.modifiers = r.modifiers;
    e.onDismiss = r.onDismiss;
    for (std::size_t i = 0; i < r.modifiers.size(); ++i) {
      const Modifier& m = r.modifiers[i];
      if (m.name == "onAppear"sv && isNew) {
        calls.push_back([h = m.actions.at("run")] { h(Json()); });
      } else if (m.name == "onChange"sv) {
        const Json& value = m.args["value"];
        auto old = e.changeValues.find(i);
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
        e.changeValues[i] = value;
      } else if (m.name == "task"sv) {
        const Json& key = m.args["key"];
        auto running = e.tasks.find(i);
        if (running != e.tasks.end() && running->second.key == key) continue;
        if (running != e.tasks.end()) running->second.cancelled->store(true);
        auto flag = std::make_shared<std::atomic<bool>>(false);
        e.tasks[i] = LifeEntry::Task{key, flag};
        RunLoop::main().post([flag, body = m.task, alive] {
          if (flag->load() || alive.expired() || !body) return;
          body([flag] { return flag->load(); });
        });
      } else if (m.name == "onTimer"sv) {
        double interval = m.args.as<args::Number>().value;
        auto t = e.timers.find(i);
        if (t != e.timers.end() && t->second.first == interval) continue;
        if (t != e.timers.end()) RunLoop::main().cancel(t->second.second);
        auto timer = RunLoop::main().every(interval, [this, alive, id = r.id, i] {
          if (!alive.expired()) fireTimer(id, i);
        });
        e.timers[i] = {interval, timer};
      } else if (m.name == "sensoryFeedback"sv) {
        const Json& trigger = m.args["trigger"];
        auto old = e.triggers.find(i);
        if (old != e.triggers.end() && old->second != trigger) {
          std::string name = m.args["feedback"];
          for (int h = 0; h <= static_cast<int>(HapticFeedback::stop); ++h)
            if (toString(static_cast<HapticFeedback>(h)) == name)
              calls.push_back([h] { Haptics::play(static_cast<HapticFeedback>(h)); });
        }
        e.triggers[i] = trigger;
      } else if (m.name == "onGeometryChange"sv) {
        if (index_.empty()) index(tree_, "");
        auto measured = measured_.find(r.id);
        auto node = index_.find(r.id);
        if (node == index_.end()) continue;
        Size size = measured != measured_.end() ? measured->second
                                                : estimateSize(*node->second, r.proposal);
        if (m.compute) {
          auto insets = measuredSafeArea_.find(r.id);
          GeometryProxy proxy{size,
                              insets != measuredSafeArea_.end() ? insets->second : r.safeArea};
          Json value = m.compute(Json(proxy));
          auto last = e.computed.find(i);
          if (last != e.computed.end() && last->second == value) continue;
          e.computed[i] = value;
          calls.push_back([h = m.actions.at("value"), value] { h(value); });
          continue;
        }
        if (e.lastSize && *e.lastSize == size) continue;
        e.lastSize = size;
        calls.push_back([h = m.actions.at("size"), size] { h(Json(size)); });
      } else if (m.name == "onPreferenceChange"sv) {
        if (index_.empty()) index(tree_, "");
        auto node = index_.find(r.id);
        if (node == index_.end() || !m.compute) continue;
        Json reports = Json::array();
        collectPreferences(*node->second, m.args["key"], i, reports);
        Json value = m.compute(reports);
        auto last = e.computed.find(i);
        const Json& previous = last != e.computed.end() ? last->second : m.args["default"];
        if (value == previous) continue;
        e.computed[i] = value;
        calls.push_back([h = m.actions.at("change"), value] { h(value); });
      }
    }
  }
  for (auto& call : calls) call();
}

void Runtime::fireTimer(const std::string& id, std::size_t modifierIndex) {
  auto it = life_.find(id);
  if (it == life_.end() || modifierIndex >= it->second->modifiers.size()) return;
  auto handler = it->second->modifiers[modifierIndex].actions.at("run");
  handler(Json());
  dirty_ = true;
  update();
}

void Runtime::scheduleRefresh(double interval) {
  if (refreshTimer_) RunLoop::main().cancel(refreshTimer_);
  refreshTimer_ = 0;
  refreshInterval_ = interval;
  if (std::isinf(interval)) return;
  std::weak_ptr<bool> alive = alive_;
  refreshTimer_ = RunLoop::main().every(interval, [this, alive] {
    if (alive.expired()) return;
    dirty_ = true;
    update();
  });
}

const Node* Runtime::find(const std::string& id) {
  tree();
  if (index_.empty()) index(tree_, "");
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second;
}

const Node* Runtime::parentOf(const std::string& id) {
  tree();
  if (index_.empty()) index(tree_, "");
  auto it = parents_.find(id);
  if (it == parents_.end()) return nullptr;
  auto parent = index_.find(it->second);
  return parent == index_.end() ? nullptr : parent->second;
}

// A page scrolled faster than the program draws reports window after window while the program
// is busy: each only moves the window, and one update, after the reports that came meanwhile,
// draws where the page is now instead of every place it has been. The stack is therefore
// looked up among those of the last evaluation, without bringing the tree up to date first.
Runtime::DispatchResult Runtime::moveLazyWindow(const InputMessage& input) {
  auto lazy = lazyWindows_.find(input.node);
  if (lazy == lazyWindows_.end()) {
    // None of the last evaluation: perhaps of the tree brought up to date.
    if (!find(input.node)) return {false, "no node \"" + input.node + "\""};
    lazy = lazyWindows_.find(input.node);
    if (lazy == lazyWindows_.end()) return {false, "\"" + input.node + "\" is no lazy stack"};
  }
  const Json& v = input.value;
  if (!v.is_object() || !v.value("top", Json()).is_number() ||
      !v.value("bottom", Json()).is_number())
    return {false, "a visible rect has a top and a bottom"};
  LazyWindow& w = lazy->second;
  const double usedHeight = w.height();
  w.reported = true;
  w.top = v["top"].get<double>();
  w.bottom = std::max(w.top, v["bottom"].get<double>());
  if (double h = v.value("rowHeight", 0.0); h > 0) w.rowHeight = h;
  // Nothing is drawn again while the same rows serve and the empty space keeps its height.
  if (w.range(window_.height) == std::pair(w.first, w.last) &&
      std::abs(w.height() - usedHeight) < 1)
    return {};
  invalidate();
  return {};
}

Runtime::DispatchResult Runtime::dispatch(const InputMessage& input) {
  const std::string& action = input.action;
  if (action == "visibleRect") return moveLazyWindow(input);
  const Node* node = find(input.node);
  if (!node) return {false, "no node \"" + input.node + "\""};
  if (action == "size") {
    measured_[input.node] = Size{input.value.value("width", 0.0), input.value.value("height", 0.0)};
    if (input.value.contains("safeAreaInsets"))
      measuredSafeArea_[input.node] = input.value["safeAreaInsets"].get<EdgeInsets>();
    dirty_ = true;
    update();
    return {};
  }
  bool passive = action == "dismiss" || action == "selectDetent";
  if (action == "dismiss" && node->kind == "Alert")
    return {false, "an alert closes only through its buttons"};
  if (action == "dismiss" && node->props.value("interactiveDismissDisabled", false))
    return {false, "interactive dismissal is disabled for \"" + input.node + "\""};
  if (!passive && node->disabled) return {false, "\"" + input.node + "\" is disabled"};
  if (!passive && (node->hidden || node->props.value("hitTestingDisabled", false)))
    return {false, "\"" + input.node + "\" does not take input"};
  if (action == "selectDetent" && node->props.contains("detents") &&
      !offersDetent(node->props.nested("detents"), input.value))
    return {false, "\"" + input.node + "\" does not offer the detent " + input.value.dump()};
  auto it = node->actions.find(action);
  if (it == node->actions.end())
    return {false, "\"" + input.node + "\" (" + node->kind + ") has no action \"" + action + "\""};
  ActionHandler handler = it->second;  // the node goes away with the next evaluation
  Json value = input.value;
  if ((action == "dragChanged" || action == "dragEnded") && value.is_null()) {
    // A click without a location lands in the middle of the view.
    auto measured = measured_.find(input.node);
    const Size size = measured != measured_.end() ? measured->second : estimateSize(*node, window_);
    const Json middle = Point{size.width / 2, size.height / 2};
    value = Json{{"startLocation", middle}, {"location", middle}};
  }
  // The content of the innermost presentation around the node (not the presentation itself).
  // Alerts, dialogs and exporters close by themselves after their buttons, which the screen
  // presenting them shows: none of those is counted.
  std::string presentation;
  {
    std::vector<Node*> path;
    pathTo(tree_, input.node, path);
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
      if (isPresentationOf(*path[i - 1], path[i]))
        presentation = path[i]->kind == "Sheet"sv || path[i]->kind == "FullScreenCover"sv
                           ? path[i + 1]->id
                           : std::string();
  }
  handler(value);
  // An input in a presentation changes what the presentation shows: the screen beneath it is
  // resolved again only where it read what the action changed. Elsewhere the whole window is,
  // since an action may change what no record of reads names.
  if (bodies_ && !presentation.empty() && bodies_->records.count(presentation))
    bodies_->changed.insert(presentation);
  else if (bodies_)
    bodies_->all = true;
  dirty_ = true;
  updateChanged();
  return {};
}

}  // namespace platform::ui
