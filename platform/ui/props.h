#pragma once
// A view's or a node's properties: a small flat list of keys and typed values (a switch, a whole
// number, a number, a text, or, for the few lists and dictionaries, a shared JSON value). Copies
// share the list until one of them changes it, so a view's properties travel to its node and into
// handlers on every frame as a reference count. The JSON form (frames to the page, dumps, tests
// comparing whole values) is made only when asked for.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform::foundation {
using Json = nlohmann::json;
}

namespace platform::ui {

using Json = platform::foundation::Json;

class PropValue {
 public:
  PropValue() = default;                    // null
  PropValue(std::nullptr_t) {}              // NOLINT
  PropValue(bool value) : value_(value) {}  // NOLINT: values convert where a property is set
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) PropValue(T value)
      : value_(static_cast<std::int64_t>(value)) {}                  // NOLINT
  PropValue(double value) : value_(value) {}                         // NOLINT
  PropValue(std::string value) : value_(std::move(value)) {}         // NOLINT
  PropValue(const char* value) : value_(std::string(value)) {}       // NOLINT
  PropValue(std::string_view value) : value_(std::string(value)) {}  // NOLINT
  // Scalars are taken out of the JSON; lists and dictionaries are kept as shared JSON.
  PropValue(const Json& value);  // NOLINT
  // The same, keeping the list or dictionary given instead of copying it.
  PropValue(Json&& value);  // NOLINT
  // Anything else that has a JSON form (colors, paths, lists of records, ...).
  template <class T>
  requires(!std::is_arithmetic_v<std::decay_t<T>> && !std::is_convertible_v<T, std::string_view> &&
           !std::is_same_v<std::decay_t<T>, PropValue> && !std::is_same_v<std::decay_t<T>, Json>)
      PropValue(T&& value)
      : PropValue(Json(std::forward<T>(value))) {}  // NOLINT

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isNumber() const {
    return std::holds_alternative<std::int64_t>(value_) || std::holds_alternative<double>(value_);
  }
  bool isString() const { return std::holds_alternative<std::string>(value_); }
  // A list or a dictionary.
  bool isNested() const { return std::holds_alternative<std::shared_ptr<const Json>>(value_); }

  // The value as a T, or `fallback` when it is not one (numbers convert between kinds).
  template <class T>
  T as(T fallback) const {
    if constexpr (std::is_same_v<T, bool>) {
      if (auto b = std::get_if<bool>(&value_)) return *b;
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (auto i = std::get_if<std::int64_t>(&value_)) return static_cast<T>(*i);
      if (auto d = std::get_if<double>(&value_)) return static_cast<T>(*d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (auto s = std::get_if<std::string>(&value_)) return *s;
    } else if constexpr (std::is_same_v<T, Json>) {
      return isNull() ? fallback : toJson();
    } else {
      static_assert(sizeof(T) == 0, "a property is a bool, a number, a string or JSON");
    }
    return fallback;
  }
  // The text, or empty when the value is not a text.
  const std::string& string() const {
    auto s = std::get_if<std::string>(&value_);
    return s ? *s : emptyString();
  }
  // The list or dictionary, or a null JSON when the value is not one.
  const Json& nested() const;
  Json toJson() const;

  friend bool operator==(const PropValue& a, const PropValue& b);

 private:
  static const std::string& emptyString();
  std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<const Json>>
      value_;
};

struct Prop {
  std::string key;
  PropValue value;
  bool operator==(const Prop&) const = default;
};

class Props {
 public:
  Props() = default;
  Props(std::initializer_list<Prop> props);
  // The members of a JSON object; anything else gives no properties.
  Props(const Json& object);  // NOLINT: builders describe properties as JSON objects

  // ---- reading ----
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The value, or nullptr.
  const PropValue* find(std::string_view key) const;
  // The value as a T, or `fallback` when it is missing or of another kind.
  template <class T>
  T value(std::string_view key, T fallback) const {
    const PropValue* v = find(key);
    return v ? v->as<T>(std::move(fallback)) : fallback;
  }
  std::string value(std::string_view key, const char* fallback) const {
    return value<std::string>(key, fallback);
  }
  // The text, or empty.
  const std::string& string(std::string_view key) const {
    const PropValue* v = find(key);
    return v ? v->string() : PropValue().string();
  }
  // A list or a dictionary, or a null JSON.
  const Json& nested(std::string_view key) const;
  // Any value in its JSON form (null when missing).
  Json json(std::string_view key) const;

  // In the order of their keys.
  std::vector<Prop>::const_iterator begin() const { return list().begin(); }
  std::vector<Prop>::const_iterator end() const { return list().end(); }
  std::size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }

  Json toJson() const;
  std::string dump() const;

  // ---- changing (detaches from the other copies) ----
  void set(std::string_view key, PropValue value);
  void erase(std::string_view key);

  friend bool operator==(const Props& a, const Props& b) {
    return a.list_ == b.list_ || a.list() == b.list();
  }

 private:
  const std::vector<Prop>& list() const;
  std::vector<Prop>& mut();
  std::shared_ptr<std::vector<Prop>> list_;
};

// The properties of views made over and over with the same few arguments (a chart's bars, the
// stacks of a list's rows): the last few made for each key are kept and shared, not made again.
// One per thread (`static thread_local`): the list is not locked. Numbers in a key are keyed by
// their bits (numberKey): -0 and 0 are written apart.
inline std::uint64_t numberKey(double value) { return std::bit_cast<std::uint64_t>(value); }

template <class Key, std::size_t N = 8>
class RecentProps {
 public:
  template <class Make>
  Props get(const Key& key, Make&& make) {
    for (std::size_t i = 0; i < count_; ++i)
      if (keys_[i] == key) return props_[i];
    Props made = make();
    keys_[next_] = key;
    props_[next_] = made;
    next_ = (next_ + 1) % N;
    if (count_ < N) ++count_;
    return made;
  }

 private:
  std::array<Key, N> keys_{};
  std::array<Props, N> props_{};
  std::size_t next_ = 0, count_ = 0;
};

}  // namespace platform::ui
