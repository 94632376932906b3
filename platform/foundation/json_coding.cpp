#include "platform/foundation/json_coding.h"

namespace platform::foundation {

std::string typeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "a dictionary";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "an unknown value";
  }
}

double requireFinite(double value) {
  if (!std::isfinite(value)) {
    throw EncodingError("Unable to encode " + std::to_string(value) + " directly in JSON.");
  }
  return value;
}

// Valid text is written byte for byte as a plain dump would; a string from a damaged source
// costs only its bad bytes, not the whole record.
std::string jsonText(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace coding {

Json enumCase(std::string_view name) { return Json{{std::string(name), Json::object()}}; }

Json enumCase(std::string_view name, const Json& payload) {
  return Json{{std::string(name), Json{{"_0", payload}}}};
}

std::pair<std::string, Json> caseOf(const Json& j) {
  if (!j.is_object() || j.size() != 1) {
    throw DecodingError("Invalid number of keys found, expected one.");
  }
  auto it = j.begin();
  if (!it.value().is_object()) {
    throw DecodingError("Expected to decode Dictionary but found " + typeName(it.value()));
  }
  return {it.key(), it.value()};
}

}  // namespace coding
}  // namespace platform::foundation
