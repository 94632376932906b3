#pragma once
// JSON coding with the rules of the platform's default encoder and decoder, used for every
// record that crosses processes:
//  - dates are numbers (reference seconds), bytes are padded Base64 text;
//  - an optional without a value is left out; a missing or null member decodes as absent;
//  - a missing required member, or a member of the wrong type, fails the whole top-level value;
//  - unknown members are ignored; non-finite numbers fail to encode;
//  - enums with a payload are {"case":{"_0":value}}, without one {"case":{}}.
//
// A record provides to_json/from_json beside it and uses the helpers below inside them.
// Readers of stored values call decodeFromString and turn a failure into their empty value.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/foundation/json_reader.h"

namespace platform::foundation {

struct DecodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EncodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string typeName(const Json& j);
double requireFinite(double value);  // throws EncodingError for NaN and infinities
// The compact text of a value; bytes of a string that are not UTF-8 are written as U+FFFD.
std::string jsonText(const Json& j);

namespace coding {

// The strict conversion of one JSON value to T, failing where the platform's decoder fails
// (a string is not a number, 3.5 is not an Int, a number is not a Bool).
template <class T>
T decodeValue(const Json& j);

template <class T>
struct Decoder {
  static T decode(const Json& j) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) throw DecodingError("Expected to decode Bool but found " + typeName(j));
      return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      // A number outside the type's range fails, as the platform's decoder does, instead of
      // wrapping around.
      using Limits = std::numeric_limits<T>;
      if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) {
          throw DecodingError("Parsed JSON number <" + j.dump() + "> does not fit.");
        }
        return static_cast<T>(u);
      }
      if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
          if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max())) {
            throw DecodingError("Parsed JSON number <" + j.dump() + "> does not fit.");
          }
        } else if (i < static_cast<std::int64_t>(Limits::min()) ||
                   i > static_cast<std::int64_t>(Limits::max())) {
          throw DecodingError("Parsed JSON number <" + j.dump() + "> does not fit.");
        }
        return static_cast<T>(i);
      }
      if (j.is_number_float()) {
        double d = j.get<double>();
        // 2^63 and 2^64 are exact doubles; the range check is done against them so the cast
        // below is always defined.
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(Limits::min()) &&
            d < static_cast<double>(Limits::max()) + 1.0) {
          return static_cast<T>(d);
        }
        throw DecodingError("Parsed JSON number <" + j.dump() + "> does not fit.");
      }
      throw DecodingError("Expected to decode Int but found " + typeName(j));
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) throw DecodingError("Expected to decode Double but found " + typeName(j));
      return j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) throw DecodingError("Expected to decode String but found " + typeName(j));
      return j.get<std::string>();
    } else {
      T value{};
      from_json(j, value);
      return value;
    }
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static std::vector<T> decode(const Json& j) {
    if (!j.is_array()) throw DecodingError("Expected to decode Array but found " + typeName(j));
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(decodeValue<T>(e));
    return out;
  }
};

// Bytes are Base64 text, not an array of numbers (Data is a std::vector, so it needs its own
// specialization ahead of the one for lists).
template <>
struct Decoder<Data> {
  static Data decode(const Json& j) {
    if (!j.is_string()) throw DecodingError("Expected to decode Data but found " + typeName(j));
    auto bytes = base64Decode(j.get_ref<const std::string&>());
    if (!bytes) throw DecodingError("Encountered Data is not valid Base64.");
    return *bytes;
  }
};

template <class T>
struct Decoder<std::set<T>> {
  static std::set<T> decode(const Json& j) {
    if (!j.is_array()) throw DecodingError("Expected to decode Array but found " + typeName(j));
    std::set<T> out;
    for (const auto& e : j) out.insert(decodeValue<T>(e));
    return out;
  }
};

template <class T>
struct Decoder<std::map<std::string, T>> {
  static std::map<std::string, T> decode(const Json& j) {
    if (!j.is_object()) {
      throw DecodingError("Expected to decode Dictionary but found " + typeName(j));
    }
    std::map<std::string, T> out;
    for (auto it = j.begin(); it != j.end(); ++it)
      out.emplace(it.key(), decodeValue<T>(it.value()));
    return out;
  }
};

template <class T>
T decodeValue(const Json& j) {
  return Decoder<T>::decode(j);
}

template <class T>
struct IsContainer : std::false_type {};
template <class T>
struct IsContainer<std::vector<T>> : std::true_type {};
template <class T>
struct IsContainer<std::set<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

template <class T>
Json encodeValue(const T& value) {
  if constexpr (std::is_same_v<T, Data>) {
    return base64Encode(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return requireFinite(static_cast<double>(value));
  } else if constexpr (IsContainer<T>::value) {
    // Elements follow the same rules (bytes as Base64, no non-finite numbers).
    Json out = Json::array();
    for (const auto& e : value) out.push_back(encodeValue(e));
    return out;
  } else if constexpr (IsStringMap<T>::value) {
    Json out = Json::object();
    for (const auto& [k, v] : value) out[k] = encodeValue(v);
    return out;
  } else {
    // Into a finished value rather than through Json's converting constructor, which leaks
    // what it built so far when a record's to_json throws (a non-finite number).
    Json out;
    nlohmann::adl_serializer<T>::to_json(out, value);
    return out;
  }
}

// A required member: missing or null fails.
template <class T>
T required(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    throw DecodingError("Expected to decode Dictionary but found " + typeName(object));
  }
  auto it = object.find(key);
  if (it == object.end())
    throw DecodingError("No value associated with key \"" + std::string(key) + "\".");
  if (it->is_null()) {
    throw DecodingError("Expected a value for key \"" + std::string(key) +
                        "\" but found null instead.");
  }
  return decodeValue<T>(*it);
}

// An optional member: missing or null is absent; a present value of the wrong type fails.
template <class T>
std::optional<T> optional(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    throw DecodingError("Expected to decode Dictionary but found " + typeName(object));
  }
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return decodeValue<T>(*it);
}

// A member with a default used when it is missing or null (decodeIfPresent ?? default).
template <class T>
T value(const Json& object, std::string_view key, T fallback) {
  auto v = optional<T>(object, key);
  return v ? std::move(*v) : std::move(fallback);
}

template <class T>
void put(Json& object, std::string_view key, const T& value) {
  object[std::string(key)] = encodeValue(value);
}

// Leaves the key out when there is no value.
template <class T>
void putIfPresent(Json& object, std::string_view key, const std::optional<T>& value) {
  if (value) object[std::string(key)] = encodeValue(*value);
}

// Enum cases as the platform's synthesized coding writes them.
Json enumCase(std::string_view name);                       // {"name":{}}
Json enumCase(std::string_view name, const Json& payload);  // {"name":{"_0":payload}}
// The single case name of an encoded enum and its object; fails for anything else.
std::pair<std::string, Json> caseOf(const Json& j);

}  // namespace coding

// Whole values, as the encoder writes them to Data or a string. Throws EncodingError.
template <class T>
std::string encodeToString(const T& value) {
  Json j;
  try {
    j = coding::encodeValue(value);
  } catch (const nlohmann::json::exception& e) {
    throw EncodingError(e.what());
  }
  return jsonText(j);
}

// A top-level absent optional is written as the JSON literal null.
template <class T>
std::string encodeToString(const std::optional<T>& value) {
  return value ? encodeToString(*value) : std::string("null");
}

// Whole values from text: nullopt when the text is not JSON or the value does not decode.
// The platform's decoder accepts "\/" as an escaped slash, as every JSON parser does.
template <class T>
std::optional<T> decodeFromString(std::string_view text) {
  std::optional<Json> j = readJson(text);
  if (!j) return std::nullopt;
  try {
    return coding::decodeValue<T>(*j);
  } catch (const DecodingError&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

template <class T>
std::optional<T> decodeFromData(const Data& data) {
  return decodeFromString<T>(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

template <class T>
Data encodeToData(const T& value) {
  return dataFromString(encodeToString(value));
}

}  // namespace platform::foundation
