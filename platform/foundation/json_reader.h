#pragma once
// JSON text read into a Json value, with the values and refusals of the library's own parser
// (members in name order, a repeated name keeping its last value, whole numbers as signed or
// unsigned integers where they fit, text that is not UTF-8 refused), in a fraction of its
// instructions: the library reads a byte at a time and keeps every byte twice over for its error
// messages, and the one-shot programs spent a fifth of a wake decoding a few stored records.

#include <optional>
#include <string_view>

#include "platform/foundation/json_fwd.h"

namespace platform::foundation {

// The value `text` holds, or nothing where it is not one JSON value (whitespace around it, and a
// byte order mark before it, allowed). Nesting deeper than a thousand levels is refused.
std::optional<Json> readJson(std::string_view text);

}  // namespace platform::foundation
