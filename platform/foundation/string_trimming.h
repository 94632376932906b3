#pragma once
// Trimming with the platform's whitespace-and-newlines set (Unicode White_Space), as the
// records that keep typed or scanned text and the intents' name matching both need it.

#include <string>
#include <string_view>

namespace platform::foundation {

std::string trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace platform::foundation
