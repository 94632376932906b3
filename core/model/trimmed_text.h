#pragma once
// Text clean-up shared by the records that store what a user typed or scanned: trimming with
// the platform's whitespace-and-newlines set (Unicode White_Space) and Unicode lower-casing.

#include <string>
#include <string_view>

#include "platform/foundation/string_trimming.h"

namespace murvi {

using platform::foundation::trimmingWhitespaceAndNewlines;
std::string lowercased(std::string_view text);

}  // namespace murvi
