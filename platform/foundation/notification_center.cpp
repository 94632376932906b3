/*
 * Keeps observer blocks in a mutex-guarded map keyed by increasing id, so a post calls the
 * matching blocks in the order they were added.
 */
#include "platform/foundation/notification_center.h"

namespace platform::foundation {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(
    const std::string& name, std::function<void(const Notification&)> block) {
  std::lock_guard lock(mutex_);
  ObserverId id = next_++;
  observers_.emplace(id, Observer{name, std::move(block)});
  return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  observers_.erase(id);
}

void NotificationCenter::post(const std::string& name, Json userInfo) {
  std::vector<std::function<void(const Notification&)>> blocks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, observer] : observers_) {
      if (observer.name == name) blocks.push_back(observer.block);
    }
  }
  // The lock is released by now, so a block may add, remove or post without deadlocking; one
  // removed after the copy is still called this time.
  Notification notification{name, std::move(userInfo)};
  for (const auto& block : blocks) block(notification);
}

}  // namespace platform::foundation
