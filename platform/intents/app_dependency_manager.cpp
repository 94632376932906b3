#include "platform/intents/app_dependency_manager.h"

namespace platform::intents {

AppDependencyManager& AppDependencyManager::shared() {
  static AppDependencyManager manager;
  return manager;
}

void AppDependencyManager::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  providers_.erase(key);
}

void* AppDependencyManager::resolveErased(const std::string& key, std::type_index type) const {
  std::function<void*()> provide;
  {
    std::lock_guard lock(mutex_);
    auto found = providers_.find(key);
    if (found == providers_.end() || found->second.type != type) {
      throw AppDependencyError("No dependency is registered for the key \"" + key + "\".");
    }
    provide = found->second.provide;
  }
  // Outside the lock: a provider may create its object, and that may take a while.
  return provide();
}

}  // namespace platform::intents
