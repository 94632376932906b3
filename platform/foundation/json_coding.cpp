#include "platform/foundation/json_coding.h"

namespace platform::foundation {

std::string typeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "a dictionary";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unknown value";
  }
}

double requireFinite(double value) {
  if (!std::isfinite(value)) {
    throw EncodingError("Unable to encode " + std::to_string(value) + " directly in JSON.");
  }
  return value;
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
