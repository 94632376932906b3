#pragma once
// A JSON value shared by copies until one of them changes it (then that copy takes its own).
// A view's properties travel from the view to its node and into handlers on every frame of
// every screen; sharing them makes those copies a reference count instead of a deep copy.
// Reading is as on a const Json; writing through operator[] or json() detaches first.

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/geometry.h"

namespace platform::ui {

class SharedJson {
 public:
  SharedJson() = default;
  SharedJson(Json value) : value_(std::make_shared<Json>(std::move(value))) {}
  SharedJson& operator=(Json value) {
    value_ = std::make_shared<Json>(std::move(value));
    return *this;
  }

  const Json& json() const { return value_ ? *value_ : emptyObject(); }
  operator const Json&() const { return json(); }
  const Json* operator->() const { return &json(); }

  // Detaches from the other copies when shared, then gives the value to change.
  Json& mut() {
    if (!value_)
      value_ = std::make_shared<Json>(Json::object());
    else if (value_.use_count() > 1)
      value_ = std::make_shared<Json>(*value_);
    return *value_;
  }

  Json& operator[](const std::string& key) { return mut()[key]; }
  const Json& operator[](const std::string& key) const { return json()[key]; }
  bool contains(const std::string& key) const { return json().contains(key); }
  template <class Default>
  auto value(const std::string& key, Default&& fallback) const {
    return json().value(key, std::forward<Default>(fallback));
  }
  std::string dump(int indent = -1) const { return json().dump(indent); }
  bool empty() const { return json().empty(); }
  std::size_t size() const { return json().size(); }
  auto items() const { return json().items(); }
  Json::const_iterator find(const std::string& key) const { return json().find(key); }
  Json::const_iterator begin() const { return json().begin(); }
  Json::const_iterator end() const { return json().end(); }
  bool is_object() const { return json().is_object(); }
  template <class T>
  T get() const {
    return json().get<T>();
  }

  friend bool operator==(const SharedJson& a, const SharedJson& b) { return a.json() == b.json(); }
  friend bool operator==(const SharedJson& a, const Json& b) { return a.json() == b; }

 private:
  static const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
  }
  std::shared_ptr<Json> value_;
};

inline void to_json(Json& j, const SharedJson& value) { j = value.json(); }

}  // namespace platform::ui
