/*
 * Keeps callbacks per model context until that context saves. afterNextSave files the work under
 * the context's serial in one process-wide registry, whose save observer takes out the whole list
 * and runs it in the order it was added. Each piece of work runs at most once.
 */
#include "core/model/after_next_save.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/data/model_context.h"
#include "platform/data/signal.h"

namespace murvi {

namespace {

using Work = std::function<void(const platform::data::DidSaveNotification&)>;

class WaitingForSave {
 public:
  static WaitingForSave& shared() {
    static WaitingForSave waiting;
    return waiting;
  }

  void add(const platform::data::ModelContext& context, Work work) {
    std::lock_guard lock(mutex_);
    work_[context.serial()].push_back(std::move(work));
  }

 private:
  // Any save of a context writes every change it holds: what waited for it is done with it.
  WaitingForSave()
      : connection_(platform::data::ModelContext::observeDidSave(
            [this](const platform::data::DidSaveNotification& n) {
              if (!n.context) return;
              // The list is moved out under the lock and run after its release, because work may
              // call afterNextSave again and the mutex is not recursive. Work added that way waits
              // for a later save.
              std::vector<Work> due;
              {
                std::lock_guard lock(mutex_);
                auto found = work_.find(n.context->serial());
                if (found == work_.end()) return;
                due = std::move(found->second);
                work_.erase(found);
              }
              for (const auto& work : due) work(n);
            })) {}

  std::mutex mutex_;
  std::map<std::uint64_t, std::vector<Work>> work_;
  // Declared last so that the mutex and map exist before the observer that uses them is connected.
  platform::data::Connection connection_;
};

}  // namespace

void afterNextSave(const platform::data::ModelContext& context, Work work) {
  WaitingForSave::shared().add(context, std::move(work));
}

}  // namespace murvi
