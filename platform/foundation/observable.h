#pragma once
// Observable managers: a manager derives from Observable and keeps its published state in
// Published<T> members. Setting a member notifies every subscriber, before the value changes
// as the platform's publisher does (a subscriber that reads the member still sees the old one); the
// runtime subscribes for each screen that reads the manager (from the environment or through
// Context::observe), so those screens are evaluated again. It lives below the interface layer so
// that the core managers publish their state without linking it.

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/foundation/binding.h"

namespace platform::foundation {

class Observable;

// Ends its subscription when destroyed; outliving the observable is safe.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<void> registry, std::function<void()> cancel)
      : registry_(std::move(registry)), cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }
  void cancel();

 private:
  std::weak_ptr<void> registry_;
  std::function<void()> cancel_;
};

class Observable {
 public:
  Observable() : registry_(std::make_shared<Registry>()) {}
  virtual ~Observable() = default;
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  [[nodiscard]] Subscription subscribe(std::function<void()> onChange);
  // Announces a change; published members call this, managers may too.
  void objectWillChange() const;
  std::size_t subscriberCount() const { return registry_->handlers.size(); }

 private:
  struct Registry {
    std::map<std::uint64_t, std::function<void()>> handlers;
    std::uint64_t next = 1;
  };
  std::shared_ptr<Registry> registry_;
};

template <class T>
class Published {
 public:
  Published(Observable* owner, T initial) : owner_(owner), value_(std::move(initial)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }
  operator const T&() const { return value_; }  // NOLINT: reads like the member it stands for

  // Every assignment announces a change, as the platform's publisher does, even when the
  // value is equal; the announcement comes first.
  void set(T value) {
    owner_->objectWillChange();
    value_ = std::move(value);
  }
  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }
  // Announces the change, then edits the value in place.
  template <class F>
  void modify(F&& edit) {
    owner_->objectWillChange();
    edit(value_);
  }

  // A binding through this member; the manager must outlive the views that hold it.
  Binding<T> binding() {
    return Binding<T>([this] { return value_; }, [this](const T& v) { set(v); });
  }

 private:
  Observable* owner_;
  T value_;
};

}  // namespace platform::foundation
