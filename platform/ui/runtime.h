#pragma once
// The runtime: evaluates a root view into a tree of nodes with stable identities, keeps the
// components' state, runs appear, disappear, change, task and timer hooks, re-evaluates after
// every input, state change, published change and timer, and dispatches inputs by node id.
//
// Runs on the main thread. Re-evaluation after a change is posted to the main run loop;
// inputs dispatched through dispatch() re-evaluate at once.

#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/signal.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/context.h"
#include "platform/ui/haptics.h"
#include "platform/ui/node.h"
#include "platform/ui/state_store.h"
#include "platform/ui/view.h"

namespace platform::data {
class PersistentModel;
}  // namespace platform::data

namespace platform::ui {

struct InputMessage;
struct LazyRows;

class Runtime {
 public:
  // A phone-sized window unless told otherwise.
  explicit Runtime(View root, Size windowSize = {393, 852});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The root environment (colour scheme, scene phase, managers ...). Changes apply at the next
  // evaluation; call invalidate() or update() after them.
  EnvironmentValues& environment() { return env_; }
  template <class T>
  void environmentObject(T& object) {
    env_.setObject(object);
    invalidate();
  }
  void setRoot(View root);
  void setWindowSize(Size size);
  Size windowSize() const { return window_; }
  // The window's safe area (status bar, home indicator); none unless the host says.
  void setSafeAreaInsets(EdgeInsets insets);
  EdgeInsets safeAreaInsets() const { return safeArea_; }

  // The current tree, evaluated first when something changed.
  const Node& tree();
  // Evaluates now and runs the lifecycle hooks (again while they change state).
  void update();
  // Marks the tree stale and posts an update to the main run loop.
  void invalidate();
  bool needsUpdate() const { return dirty_; }

  struct DispatchResult {
    bool ok = true;
    std::string error;
  };
  DispatchResult dispatch(const InputMessage& input);

  const Node* find(const std::string& id);
  const Node* parentOf(const std::string& id);
  const StateStore& states() const { return store_; }
  std::size_t evaluationCount() const { return evaluations_; }
  // Haptics played while this runtime lives, in order.
  const std::vector<HapticFeedback>& haptics() const { return haptics_; }
  // The same, with the intensity each was played at.
  const std::vector<HapticEvent>& hapticEvents() const { return hapticEvents_; }
  // Compares the stores the last evaluation read (defaults, model stores) with their current
  // versions and re-evaluates when one moved: another process wrote it. Cheap (a version
  // read per store); runs on a one-second timer of the run loop while stores are watched, at
  // every settle of an inspector, and may be called on every tick.
  bool checkForChanges();
  // Called after every update with the new tree (the host sends it as a frame).
  void onUpdate(std::function<void(const Node&)> listener) { listener_ = std::move(listener); }
  // Called when an input's action throws (a store that refused its write: a full disk) with
  // what it threw, before the window is evaluated again. The input is refused with the reason
  // and the program goes on; the program's handler tells the user and brings what it holds
  // back to what is stored. It must not throw.
  void onActionFailure(std::function<void(const std::exception&)> handler) {
    actionFailure_ = std::move(handler);
  }

 private:
  struct Scope;
  struct NavLevel;
  struct Pass;
  struct Record;
  struct LifeEntry;
  // What the page shows of a lazy stack, and the rows built for it last.
  struct LazyWindow {
    bool reported = false;  // until the page says, the window's height from the top is shown
    double top = 0, bottom = 0, rowHeight = 0;
    double estimatedHeight = 0;  // of the first row built, when the page gave no height
    double spacing = 0;
    double rowGap = -1;  // between two rows as the page draws them, once it said
    std::size_t count = 0, first = 0, last = 0;
    double height() const;
    double gap() const;
    // The rows [first, last) to build: those in the window and a margin around it.
    std::pair<std::size_t, std::size_t> range(double windowHeight) const;
  };

  Node resolve(const View& view, const std::string& parentId, std::size_t index, Scope scope,
               Pass& pass);
  void resolveNavigation(Node& node, const ViewData& data, Scope scope, Pass& pass);
  // Whether the record `last` of the component resolved into `node` may stand for what its body
  // would make now: the same inputs and scope, in a part resolved again, with nothing read
  // inside it changed.
  bool mayKeep(const Node& node, const ViewData& data, const Record& last, const Scope& scope,
               const Pass& pass) const;
  // Moves the body's part of the tree of `last` into `node` and what it read into `record`;
  // false when the part is not there to keep.
  bool keepBody(Node& node, Record& record, Record& last, Pass& pass);
  // What lies inside the node: its body, or its children, in the scope its modifiers leave.
  // `last` is the record of the body's last evaluation it may keep, if any; `part` the record
  // the node's part of the tree belongs to.
  void resolveContent(Node& node, const ViewData& data, const Scope& scope,
                      const std::map<std::size_t, Size>& insetSizes, Record* last, Record& part,
                      Pass& pass);
  void resolveLazyRows(Node& node, const LazyRows& rows, const Scope& scope, Pass& pass);
  void resolveChildren(Node& node, const ViewData& data, const Scope& inner, Pass& pass);
  void attachActions(Node& node, const ViewData& data, const Scope& scope);
  DispatchResult moveLazyWindow(const InputMessage& input);
  void resolveModifierContent(Node& node, const ViewData& data, const Scope& scope, Pass& pass,
                              std::map<std::size_t, std::vector<Node>>& resolved);
  Context makeContext(const std::string& id, const Scope& scope, Pass& pass);
  // Marks one body's part of the tree for resolving again; invalidate() marks the whole window.
  void invalidateBody(const std::string& id);
  void post();
  // Evaluates what was marked, and runs the lifecycle hooks (again while they change state).
  void updateChanged();
  void evaluate();
  // One pass: marks what moves with `animatedChanges`; a pass that `settles` runs the hooks and
  // keeps what the window's bodies read.
  void evaluate(const std::map<std::string, Json>& animatedChanges, bool settles);
  // A record to resolve again, its node in the tree, and the innermost presentation showing it
  // with the presentation's own properties (before its content adds to them).
  struct Located {
    std::string id;
    Node* node = nullptr;
    Node* presentation = nullptr;
    Props presentationProps;
  };
  std::optional<std::vector<Located>> partsToResolve();
  void resolvePart(const Located& part, Pass& pass, std::vector<std::string>& owners,
                   const std::map<std::string, Json>& animatedChanges);
  void gather(const Record& record, Pass& pass, std::set<std::string>& lazy);
  void settle(Pass& pass);
  void describePresentation(Node& presentation);
  void commit(Pass& pass);
  void index(const Node& node, std::string_view parent);
  void scheduleRefresh(double interval);
  void fireTimer(const std::string& id, std::size_t modifierIndex);
  void watchStores(
      std::map<std::string, std::pair<std::function<std::uint64_t()>, std::uint64_t>> watched);
  void watchModels(const std::vector<std::weak_ptr<platform::data::PersistentModel>>& read);

  // What each body read and what it left in the tree, so that a change evaluates again only
  // the bodies that read what changed.
  struct Bodies;
  std::unique_ptr<Bodies> bodies_;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  View root_;
  EnvironmentValues env_;
  Size window_;
  EdgeInsets safeArea_;
  Node tree_;
  bool evaluated_ = false;
  bool moved_ = false;  // the tree carries motion for the page to play
  bool dirty_ = true;
  bool posted_ = false;
  bool updating_ = false;
  bool resolving_ = false;  // bodies are being read
  std::size_t evaluations_ = 0;
  platform::foundation::Date now_;
  StateStore store_;
  EditMode editMode_ = EditMode::inactive;
  std::map<const Observable*, Subscription> subscriptions_;
  // The model objects the last evaluation read: a change of one (a write here, or a refetch
  // that brought another program's values) redraws.
  struct ModelWatch {
    std::weak_ptr<platform::data::PersistentModel> model;
    platform::data::Connection connection;
  };
  std::unordered_map<const platform::data::PersistentModel*, ModelWatch> models_;
  std::map<std::string, std::vector<std::string>> navPaths_;
  std::map<std::string, std::unique_ptr<LifeEntry>> life_;
  std::map<std::string, Size> measured_;
  std::map<std::string, EdgeInsets> measuredSafeArea_;
  std::map<std::string, LazyWindow> lazyWindows_;
  // Keyed by the ids of tree_'s own nodes, so they are emptied before tree_ changes.
  std::unordered_map<std::string_view, const Node*> index_;
  std::unordered_map<std::string_view, std::string_view> parents_;
  double refreshInterval_ = std::numeric_limits<double>::infinity();
  platform::foundation::RunLoop::TimerId refreshTimer_ = 0;
  // Stores read by the last evaluation: how to read their version, and the version read.
  std::map<std::string, std::pair<std::function<std::uint64_t()>, std::uint64_t>> watched_;
  platform::foundation::RunLoop::TimerId watchTimer_ = 0;
  std::vector<HapticFeedback> haptics_;
  std::vector<HapticEvent> hapticEvents_;
  Subscription hapticListener_;
  std::function<void(const Node&)> listener_;
  std::function<void(const std::exception&)> actionFailure_;
};

}  // namespace platform::ui
