#pragma once
// The pushed values of a navigation stack, of any types: a screen pushes a value
// (`path.append(profileId)`), the stack shows the destination declared for the value's type
// (`.navigationDestination<ProfileId>(...)`), and popping removes values from the end.
// Equal paths compare equal, so a binding to a path redraws only when it changed.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::ui {

class NavigationPath {
 public:
  // One pushed value with its type; values of types without == compare by identity.
  struct Element {
    std::type_index type = std::type_index(typeid(void));
    std::shared_ptr<const void> value;
    std::function<bool(const void* a, const void* b)> equal;

    template <class T>
    static Element of(T v) {
      Element e;
      e.type = std::type_index(typeid(T));
      e.value = std::make_shared<const T>(std::move(v));
      e.equal = [](const void* a, const void* b) {
        if constexpr (std::equality_comparable<T>)
          return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        else
          return a == b;
      };
      return e;
    }
    template <class T>
    const T* as() const {
      return type == std::type_index(typeid(T)) ? static_cast<const T*>(value.get()) : nullptr;
    }
    bool operator==(const Element& other) const {
      return type == other.type && (value == other.value || equal(value.get(), other.value.get()));
    }
  };

  NavigationPath() = default;
  template <class T>
  explicit NavigationPath(const std::vector<T>& values) {
    for (const auto& v : values) append(v);
  }

  template <class T>
  void append(T value) {
    elements_.push_back(Element::of(std::move(value)));
  }
  void append(Element element) { elements_.push_back(std::move(element)); }
  // Pops `k` values (fewer when the path is shorter).
  void removeLast(std::size_t k = 1) {
    elements_.resize(elements_.size() - std::min(k, elements_.size()));
  }
  // Back to the stack's root.
  void removeAll() { elements_.clear(); }

  std::size_t count() const { return elements_.size(); }
  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // The values of type T, in order (others skipped).
  template <class T>
  std::vector<T> values() const {
    std::vector<T> out;
    for (const auto& e : elements_)
      if (const T* v = e.as<T>()) out.push_back(*v);
    return out;
  }

  bool operator==(const NavigationPath&) const = default;

 private:
  std::vector<Element> elements_;
};

}  // namespace platform::ui
