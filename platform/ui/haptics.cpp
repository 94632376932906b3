/*
 * Passes each haptic event to the listeners registered in one process-wide table, which has no
 * locking of its own.
 */
#include "platform/ui/haptics.h"

#include <map>
#include <memory>
#include <vector>

namespace platform::ui {

namespace {
struct Listeners {
  std::map<std::uint64_t, std::function<void(const HapticEvent&)>> all;
  std::uint64_t next = 1;
};
std::shared_ptr<Listeners>& listeners() {
  static auto l = std::make_shared<Listeners>();
  return l;
}
}  // namespace

void Haptics::play(HapticFeedback feedback, std::optional<double> intensity) {
  const HapticEvent event{feedback, intensity};
  std::vector<std::function<void(const HapticEvent&)>> copy;
  // Listeners run from a copy, so one may subscribe or cancel during the call without breaking the
  // iteration; one removed midway still gets this event.
  for (auto& [id, l] : listeners()->all) copy.push_back(l);
  for (auto& l : copy) l(event);
}

Subscription Haptics::listen(std::function<void(HapticFeedback)> listener) {
  return listenToEvents(
      [listener = std::move(listener)](const HapticEvent& event) { listener(event.feedback); });
}

Subscription Haptics::listenToEvents(std::function<void(const HapticEvent&)> listener) {
  auto registry = listeners();
  auto id = registry->next++;
  registry->all[id] = std::move(listener);
  // Weak, so the removal callback does not itself keep the table alive and does nothing once it is
  // gone.
  std::weak_ptr<Listeners> weak = registry;
  return Subscription(registry, [weak, id] {
    if (auto r = weak.lock()) r->all.erase(id);
  });
}

}  // namespace platform::ui
