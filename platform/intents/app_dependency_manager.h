#pragma once
// The registry through which intents and entity queries reach the objects the app shares with
// them (its model container): the app registers a provider under a key at start-up, and an
// intent's dependency asks for it by that key only when the intent runs. Not a general service
// locator: it holds what the app explicitly registered for its intents, nothing else.

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>

namespace platform::intents {

// A dependency was asked for that nobody registered (or registered as another type).
class AppDependencyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AppDependencyManager {
 public:
  static AppDependencyManager& shared();

  // Registers (or replaces) the provider of `key`. The provider runs at each resolution.
  template <class T>
  void add(const std::string& key, std::function<T&()> provider) {
    std::lock_guard lock(mutex_);
    providers_.insert_or_assign(
        key, Entry{std::type_index(typeid(T)),
                   [provider = std::move(provider)]() -> void* { return &provider(); }});
  }

  // The registered object. Throws AppDependencyError when `key` has no provider of type T.
  template <class T>
  T& resolve(const std::string& key) const {
    return *static_cast<T*>(resolveErased(key, std::type_index(typeid(T))));
  }

  void remove(const std::string& key);

 private:
  struct Entry {
    std::type_index type;
    std::function<void*()> provide;
  };
  void* resolveErased(const std::string& key, std::type_index type) const;

  mutable std::mutex mutex_;
  std::map<std::string, Entry> providers_;
};

// An intent's or query's declared dependency: only the key is kept; the object is looked up in
// the manager each time it is used.
template <class T>
class AppDependency {
 public:
  explicit AppDependency(std::string key,
                         AppDependencyManager& manager = AppDependencyManager::shared())
      : key_(std::move(key)), manager_(&manager) {}

  const std::string& key() const { return key_; }
  // Throws AppDependencyError.
  T& resolve() const { return manager_->resolve<T>(key_); }
  T& operator*() const { return resolve(); }
  T* operator->() const { return &resolve(); }

 private:
  std::string key_;
  AppDependencyManager* manager_;
};

}  // namespace platform::intents
