#pragma once
// Canonical composition of text that people type, so that equivalent spellings (a precomposed
// "é" and an "e" followed by a combining accent) compare and hash as the same bytes. On ICU:
// its own unit, so programs that never normalise do not load ICU.

#include <string>
#include <string_view>

namespace platform::foundation::unicode {

// Normalization Form C of UTF-8 text. Malformed bytes become U+FFFD; should ICU's data be
// unavailable, the text is returned unchanged.
std::string nfcNormalized(std::string_view text);

}  // namespace platform::foundation::unicode
