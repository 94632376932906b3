#pragma once
// An intent's parameter: its title and, once the system has filled it in, its value. Required
// parameters are those whose type is not optional; an optional parameter starts empty. The
// system fills parameters from text (what the user typed, said or stored in a shortcut): texts,
// whole numbers, true/false, and app entities by identifier or by name (entity_query.h).

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/intents/entity_query.h"

namespace platform::intents {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
concept AppEntityType = requires {
  typename T::ID;
  T::defaultQuery();
  T::typeDisplayRepresentation();
};

template <class T>
class IntentParameter {
 public:
  explicit IntentParameter(std::string title) : title_(std::move(title)) {
    if constexpr (IsOptional<T>::value) value_ = T{};
  }

  const std::string& title() const { return title_; }
  static constexpr bool isRequired = !IsOptional<T>::value;
  bool hasValue() const { return value_.has_value(); }

  // The value the system filled in. Throws std::logic_error when there is none: the system
  // never performs an intent whose required parameter is missing.
  const T& get() const {
    if (!value_) throw std::logic_error("the parameter \"" + title_ + "\" has no value");
    return *value_;
  }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }
  void set(T value) { value_ = std::move(value); }

 private:
  std::string title_;
  std::optional<T> value_;
};

// The value of type T that a parameter's text stands for. Throws ParameterError.
template <class T>
T parseParameterValue(const std::string& text, const std::string& title) {
  const auto invalid = [&] {
    return ParameterError("\"" + text + "\" is not a valid value for \"" + title + "\".");
  };
  if constexpr (IsOptional<T>::value) {
    if (text.empty()) return std::nullopt;
    return parseParameterValue<typename T::value_type>(text, title);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw invalid();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw invalid();
    return value;
  } else if constexpr (AppEntityType<T>) {
    return resolveEntity<T>(text);
  } else {
    static_assert(sizeof(T) == 0, "no text form for this parameter type");
  }
}

// How the system reaches one parameter of an intent instance.
struct ParameterBinding {
  std::string key;  // the parameter's name in the intent type
  std::string title;
  bool isRequired = true;
  std::function<bool()> hasValue;
  // Fills the parameter from text. Throws ParameterError.
  std::function<void(const std::string&)> assign;
  // Entity parameters only: the titles of the entities their query suggests, which the system
  // puts into the App Shortcut phrases that name this parameter.
  std::function<std::vector<std::string>()> suggestedValues;
  // How Shortcuts asks for the value when it is not the default field ("stepper").
  std::optional<std::string> controlStyle;
  // Entity parameters only: the entity type and the properties it offers.
  std::optional<EntityTypeDescription> entityType;
};

template <class T>
ParameterBinding bind(std::string key, IntentParameter<T>& parameter) {
  ParameterBinding binding;
  binding.key = std::move(key);
  binding.title = parameter.title();
  binding.isRequired = IntentParameter<T>::isRequired;
  binding.hasValue = [&parameter] { return parameter.hasValue(); };
  binding.assign = [&parameter](const std::string& text) {
    parameter.set(parseParameterValue<T>(text, parameter.title()));
  };
  if constexpr (AppEntityType<T>) {
    binding.suggestedValues = [] { return suggestedTitles<T>(); };
    binding.entityType = entityTypeDescription<T>();
  }
  return binding;
}

}  // namespace platform::intents
