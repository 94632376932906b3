#pragma once
// Components: a struct with inputs and `View body(Context&) const`, embedded in a tree with
// embed(). Its state is keyed by where it sits in the tree (and its explicit id).
//
//   struct Greeting {
//     std::string name;
//     View body(Context& ctx) const { return Text("Hello " + name); }
//     View view() const { return embed(*this); }  // optional sugar
//   };

#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/foundation/json_coding.h"
#include "platform/ui/context.h"
#include "platform/ui/view.h"

namespace platform::ui {

// "murvi::RoundedButton" -> "RoundedButton".
std::string componentTypeName(const std::type_info& type);

template <class T>
concept ComponentType = requires(const T& c, Context& ctx) {
  { c.body(ctx) } -> std::convertible_to<View>;
};

// A component whose type compares its inputs: when its parent's body is evaluated again and
// hands it inputs equal to the last ones, the runtime keeps what its body made last time,
// unless something its body read changed since.
class ComparableComponent : public ComponentBox {
 public:
  virtual bool sameInputs(const ComponentBox& other) const = 0;
};

// A component's inputs, comparable when its type is.
template <class T>
class ComponentInputs : public ComponentBox {
 protected:
  explicit ComponentInputs(T value) : value_(std::move(value)) {}
  T value_;
};

template <std::equality_comparable T>
class ComponentInputs<T> : public ComparableComponent {
 public:
  bool sameInputs(const ComponentBox& other) const override {
    const auto* that = dynamic_cast<const ComponentInputs*>(&other);
    return that && that->value_ == value_;
  }

 protected:
  explicit ComponentInputs(T value) : value_(std::move(value)) {}
  T value_;
};

template <ComponentType T>
class ComponentModel final : public ComponentInputs<T> {
 public:
  explicit ComponentModel(T value) : ComponentInputs<T>(std::move(value)) {}
  View body(Context& ctx) const override { return this->value_.body(ctx); }
  const std::string& typeName() const override {
    // Never destroyed: the program's exit has no destructor to run for each component type,
    // and a one-shot program does not register one.
    static const std::string& name = *new std::string(componentTypeName(typeid(T)));
    return name;
  }
  const T& value() const { return this->value_; }
};

template <ComponentType T>
View embed(T component) {
  auto box = std::make_shared<ComponentModel<T>>(std::move(component));
  Props props{{"type", box->typeName()}};
  return View("Component", std::move(props)).withComponent(std::move(box));
}

}  // namespace platform::ui
