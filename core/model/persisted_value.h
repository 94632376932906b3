#pragma once
// Conversions between the model's field types and the store's column values, shared by the
// two persistent models. Codable fields are kept as their JSON text; a stored value that does
// not decode reads as absent (or as the type's empty value for a required field).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/stored_value.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/uuid.h"

namespace murvi::persisted {

using platform::data::StoredValue;

inline bool toBool(const StoredValue& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i && *i != 0;
}
inline std::int64_t toInt(const StoredValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}
inline std::optional<std::int64_t> toOptionalInt(const StoredValue& v) {
  if (platform::data::isNull(v)) return std::nullopt;
  return toInt(v);
}
inline double toDouble(const StoredValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}
inline platform::foundation::Date toDate(const StoredValue& v) {
  return platform::foundation::Date(toDouble(v));
}
inline std::optional<platform::foundation::Date> toOptionalDate(const StoredValue& v) {
  if (platform::data::isNull(v)) return std::nullopt;
  return toDate(v);
}
inline std::optional<std::string> toOptionalText(const StoredValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}
inline std::string toText(const StoredValue& v) { return toOptionalText(v).value_or(""); }
inline std::optional<platform::foundation::Data> toOptionalData(const StoredValue& v) {
  if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&v)) return *b;
  return std::nullopt;
}
template <class T>
std::optional<T> toCodable(const StoredValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  if (!s) return std::nullopt;
  return platform::foundation::decodeFromString<T>(*s);
}

inline StoredValue from(bool v) { return std::int64_t{v ? 1 : 0}; }
inline StoredValue from(std::int64_t v) { return v; }
inline StoredValue from(double v) { return v; }
inline StoredValue from(platform::foundation::Date v) { return v.timeIntervalSinceReferenceDate; }
inline StoredValue from(const std::string& v) { return v; }
inline StoredValue from(const platform::foundation::Data& v) { return v; }
template <class T>
StoredValue fromOptional(const std::optional<T>& v) {
  return v ? from(*v) : StoredValue{};
}
// Encoding can fail only for values that have no JSON form (a NaN date); the field then
// stays absent rather than holding something unreadable.
template <class T>
StoredValue fromCodable(const T& v) {
  try {
    return platform::foundation::encodeToString(v);
  } catch (const platform::foundation::EncodingError&) {
    return StoredValue{};
  }
}
template <class T>
StoredValue fromOptionalCodable(const std::optional<T>& v) {
  return v ? fromCodable(*v) : StoredValue{};
}

}  // namespace murvi::persisted
