#pragma once
// A two-way reference to a value that lives elsewhere: a component's state, a manager's
// published member, or a computed pair of getter and setter.

#include <functional>
#include <memory>
#include <utility>

namespace platform::foundation {

template <class T>
class Binding {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Binding() : Binding(constant(T{})) {}
  Binding(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

  // A binding that reads `value` and ignores writes (previews, read-only inputs).
  static Binding constant(T value) {
    auto box = std::make_shared<T>(std::move(value));
    return Binding([box] { return *box; }, [](const T&) {});
  }
  // A binding over a value it owns (tests and previews that need writes to stick).
  static Binding variable(T value) {
    auto box = std::make_shared<T>(std::move(value));
    return Binding([box] { return *box; }, [box](const T& v) { *box = v; });
  }

  T get() const { return get_(); }
  void set(const T& value) const { set_(value); }
  T operator*() const { return get(); }

  // A binding to a part of this value, or a value computed from it.
  template <class U>
  Binding<U> map(std::function<U(const T&)> read, std::function<T(T, const U&)> write) const {
    Binding self = *this;
    return Binding<U>([self, read] { return read(self.get()); },
                      [self, write](const U& u) { self.set(write(self.get(), u)); });
  }

 private:
  Getter get_;
  Setter set_;
};

}  // namespace platform::foundation
