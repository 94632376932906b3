#pragma once
// Text whose bytes came from outside (a damaged store, another program) made safe to hand to
// code that needs UTF-8, such as the JSON encoder.

#include <string>
#include <string_view>

namespace platform::foundation {

// The text unchanged when it is valid UTF-8; otherwise each maximal ill-formed subpart (an
// invalid byte, a truncated sequence, an overlong form, a surrogate or a value past U+10FFFF)
// becomes one U+FFFD, the way the platform decodes such bytes into a String. Valid text is
// handed back as it came, without a copy.
std::string replacingInvalidUtf8(std::string bytes);

// Appends the UTF-8 bytes of the code point `c` (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, char32_t c);

}  // namespace platform::foundation
