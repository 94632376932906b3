#pragma once
// The JSON value type by name only, for headers that declare a record's coding or pass values by
// reference. Files that build, read or code values include json_coding.h, which brings the whole
// library; keeping it out of headers keeps it out of the many units that never touch JSON.

#include <nlohmann/json_fwd.hpp>

namespace platform::foundation {

using Json = nlohmann::json;

}  // namespace platform::foundation
