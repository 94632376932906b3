#include "platform/ui/runtime.h"

#include <utility>

#include "platform/ui/runtime_records.h"

namespace platform::ui {

using platform::foundation::RunLoop;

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
  hapticListener_ = Haptics::listenToEvents([this, alive](const HapticEvent& event) {
    if (alive.expired()) return;
    haptics_.push_back(event.feedback);
    hapticEvents_.push_back(event);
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

void Runtime::index(const Node& node, std::string_view parent) {
  index_[node.id] = &node;
  if (!parent.empty()) parents_[node.id] = parent;
  for (const auto& c : node.children) index(c, node.id);
  for (const auto& a : node.attachments) index(a, node.id);
  for (const auto& p : node.presentations) index(p, node.id);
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
}  // namespace platform::ui
