#pragma once
// Transient state of components, keyed by the component's identity and the state's name.
// The runtime drops the state of components that left the tree after each evaluation.

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace platform::ui {

template <class T>
struct StateSlot {
  T value;
};

class StateStore {
 public:
  template <class T>
  std::shared_ptr<StateSlot<T>> slot(const std::string& owner, const std::string& key,
                                     const T& initial) {
    visited_.insert(owner);
    auto& entry = owners_[owner][key];
    if (!entry.slot) {
      entry.type = std::type_index(typeid(T));
      entry.slot = std::make_shared<StateSlot<T>>(StateSlot<T>{initial});
    } else if (entry.type != std::type_index(typeid(T))) {
      throw std::logic_error("state \"" + key + "\" of " + owner + " read with another type");
    }
    return std::static_pointer_cast<StateSlot<T>>(entry.slot);
  }

  template <class T>
  const T* find(const std::string& owner, const std::string& key) const {
    auto o = owners_.find(owner);
    if (o == owners_.end()) return nullptr;
    auto e = o->second.find(key);
    if (e == o->second.end() || e->second.type != std::type_index(typeid(T))) return nullptr;
    return &std::static_pointer_cast<StateSlot<T>>(e->second.slot)->value;
  }

  bool hasOwner(const std::string& owner) const { return owners_.count(owner) > 0; }

  void beginPass() { visited_.clear(); }
  // Components that did not read their state this pass are gone: forget their state.
  void endPass() {
    for (auto it = owners_.begin(); it != owners_.end();)
      it = visited_.count(it->first) ? std::next(it) : owners_.erase(it);
  }
  // After a pass that evaluated again only parts of the tree: of the owners that were in those
  // parts, forgets those that did not read their state; the rest was not looked at.
  void endPass(const std::vector<std::string>& owners) {
    for (const auto& owner : owners)
      if (!visited_.count(owner)) owners_.erase(owner);
  }
  // Keeps an owner's state alive through this pass without reading it.
  void touch(const std::string& owner) { visited_.insert(owner); }

 private:
  struct Entry {
    std::type_index type = std::type_index(typeid(void));
    std::shared_ptr<void> slot;
  };
  std::map<std::string, std::map<std::string, Entry>> owners_;
  std::set<std::string> visited_;
};

}  // namespace platform::ui
