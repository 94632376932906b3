/*
 * Hands out move-only subscriptions that hold the handler registry weakly, so cancelling one after
 * its observable is gone does nothing.
 */
#include "platform/foundation/observable.h"

#include <vector>

namespace platform::foundation {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Ends the subscription held so far; overwriting cancel_ alone would leave its handler
    // registered.
    cancel();
    registry_ = std::move(other.registry_);
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

void Subscription::cancel() {
  if (cancel_ && registry_.lock()) cancel_();
  cancel_ = nullptr;
  registry_.reset();
}

Subscription Observable::subscribe(std::function<void()> onChange) {
  auto id = registry_->next++;
  registry_->handlers[id] = std::move(onChange);
  std::weak_ptr<Registry> weak = registry_;
  return Subscription(registry_, [weak, id] {
    if (auto r = weak.lock()) r->handlers.erase(id);
  });
}

void Observable::objectWillChange() const {
  // Copy first: a handler may subscribe or unsubscribe while we notify.
  std::vector<std::function<void()>> handlers;
  for (auto& [id, h] : registry_->handlers) handlers.push_back(h);
  // A handler cancelled by an earlier one in this round still runs, from the copy.
  for (auto& h : handlers) h();
}

}  // namespace platform::foundation
