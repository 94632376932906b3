/*
 * Converts a stored value to JSON in two forms. The tagged form wraps each value, nested ones too,
 * in an object whose one key names its type, and fromTaggedJson reads it back. The plain form
 * drops those names, so a date there looks like any number and data like any string.
 */
#include "platform/foundation/defaults_value.h"

#include "platform/foundation/json_coding.h"

namespace platform::foundation {

const char* DefaultsValue::typeName() const {
  // The order must follow the alternatives of the variant, whose index picks the name.
  // fromTaggedJson compares with the same words, so a name changes in both places or stored values
  // stop loading.
  static constexpr const char* kNames[] = {"string", "integer", "double", "bool",
                                           "data",   "date",    "array",  "dictionary"};
  return kNames[value.index()];
}

Json DefaultsValue::toTaggedJson() const {
  Json payload = std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Data>) {
          return base64Encode(v);
        } else if constexpr (std::is_same_v<T, Date>) {
          // A date is written as its seconds from the reference date; only the tag sets it apart
          // from a double.
          return requireFinite(v.timeIntervalSinceReferenceDate);
        } else if constexpr (std::is_same_v<T, double>) {
          return requireFinite(v);
        } else if constexpr (std::is_same_v<T, Array>) {
          Json a = Json::array();
          for (const auto& e : v) a.push_back(e.toTaggedJson());
          return a;
        } else if constexpr (std::is_same_v<T, Dictionary>) {
          Json o = Json::object();
          for (const auto& [k, e] : v) o[k] = e.toTaggedJson();
          return o;
        } else {
          return Json(v);
        }
      },
      value);
  // An integer 5 becomes {"integer": 5}.
  return Json{{typeName(), std::move(payload)}};
}

DefaultsValue DefaultsValue::fromTaggedJson(const Json& j) {
  // Exactly one key is required, since that key is the type. A wrong shape or unknown type at any
  // depth throws, and no partial value is returned.
  if (!j.is_object() || j.size() != 1) throw DecodingError("not a tagged defaults value");
  const std::string& kind = j.begin().key();
  const Json& v = j.begin().value();
  if (kind == "string") return coding::decodeValue<std::string>(v);
  if (kind == "integer") return coding::decodeValue<std::int64_t>(v);
  if (kind == "double") return coding::decodeValue<double>(v);
  if (kind == "bool") return coding::decodeValue<bool>(v);
  if (kind == "data") return coding::decodeValue<Data>(v);
  if (kind == "date") return Date(coding::decodeValue<double>(v));
  if (kind == "array") {
    if (!v.is_array()) throw DecodingError("array expected");
    Array a;
    for (const auto& e : v) a.push_back(fromTaggedJson(e));
    return a;
  }
  if (kind == "dictionary") {
    if (!v.is_object()) throw DecodingError("dictionary expected");
    Dictionary d;
    for (auto it = v.begin(); it != v.end(); ++it) d.emplace(it.key(), fromTaggedJson(it.value()));
    return d;
  }
  throw DecodingError("unknown defaults type " + kind);
}

// Elements of arrays and dictionaries go through this same method, so no tag appears at any level.
Json DefaultsValue::toPlainJson() const {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Data>) {
          return base64Encode(v);
        } else if constexpr (std::is_same_v<T, Date>) {
          return v.timeIntervalSinceReferenceDate;
        } else if constexpr (std::is_same_v<T, Array>) {
          Json a = Json::array();
          for (const auto& e : v) a.push_back(e.toPlainJson());
          return a;
        } else if constexpr (std::is_same_v<T, Dictionary>) {
          Json o = Json::object();
          for (const auto& [k, e] : v) o[k] = e.toPlainJson();
          return o;
        } else {
          return Json(v);
        }
      },
      value);
}

}  // namespace platform::foundation
