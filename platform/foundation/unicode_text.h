#pragma once
// Unicode text for code that every program links, without ICU: UTF-8 code points, the
// White_Space set, letters-marks-numbers and lower-casing on the C library's Unicode tables.
// What shows text to people in the main program (collation, formatting) stays on ICU.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation::unicode {

struct CodePoint {
  char32_t value = 0;
  bool valid = true;  // false for a malformed byte sequence (value then unset)
  std::size_t begin = 0;
  std::size_t end = 0;  // byte range in the text
};

// A malformed sequence is one invalid point spanning its longest well-formed start.
std::vector<CodePoint> codePoints(std::string_view text);

bool isWhiteSpace(char32_t c);
// Letters, marks and numbers (general categories L, M and N).
bool isAlphanumeric(char32_t c);
// Lower-cased without regard to language; malformed bytes become U+FFFD.
std::string lowercased(std::string_view text);

}  // namespace platform::foundation::unicode
