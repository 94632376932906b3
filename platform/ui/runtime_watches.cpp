// Watching what bodies read outside the runtime: stores other programs write, model objects.
#include <memory>

#include "platform/data/persistent_model.h"
#include "platform/ui/runtime.h"
#include "platform/ui/runtime_records.h"

namespace platform::ui {

using platform::foundation::RunLoop;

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

}  // namespace platform::ui
