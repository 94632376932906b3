#pragma once
// A value in the defaults: the property-list types the platform stores, with their kind kept.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"

namespace platform::foundation {

struct DefaultsValue {
  using Array = std::vector<DefaultsValue>;
  using Dictionary = std::map<std::string, DefaultsValue>;
  using Storage =
      std::variant<std::string, std::int64_t, double, bool, Data, Date, Array, Dictionary>;

  Storage value;

  DefaultsValue() : value(std::string()) {}
  DefaultsValue(std::string s) : value(std::move(s)) {}
  DefaultsValue(const char* s) : value(std::string(s)) {}
  DefaultsValue(std::int64_t i) : value(i) {}
  DefaultsValue(int i) : value(static_cast<std::int64_t>(i)) {}
  DefaultsValue(double d) : value(d) {}
  DefaultsValue(bool b) : value(b) {}
  DefaultsValue(Data d) : value(std::move(d)) {}
  DefaultsValue(Date d) : value(d) {}
  DefaultsValue(Array a) : value(std::move(a)) {}
  DefaultsValue(Dictionary d) : value(std::move(d)) {}

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  // "string", "integer", "double", "bool", "data", "date", "array", "dictionary"
  const char* typeName() const;

  bool operator==(const DefaultsValue&) const = default;

  // A self-describing form ({"integer": 3}, {"data": "AAE="}, ...) so the kind survives storage
  // and the host can show values as JSON.
  Json toTaggedJson() const;
  static DefaultsValue fromTaggedJson(const Json& j);  // throws DecodingError
  // A plain JSON view for people (data as Base64, dates as reference seconds).
  Json toPlainJson() const;
};

}  // namespace platform::foundation
