#pragma once
// Unicode text for code that every program links, without ICU: UTF-8 code points, the
// White_Space set, letters-marks-numbers, lower-casing and user-perceived characters on the C
// library's Unicode tables. What shows text to people in the main program (collation,
// formatting) stays on ICU.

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

// One code point's simple case mappings and classes, without regard to language.
char32_t lowercased(char32_t c);
bool isUppercase(char32_t c);
bool isLetter(char32_t c);
// Non-spacing, spacing and enclosing marks (general category M).
bool isMark(char32_t c);

// Extended grapheme clusters: the characters a user counts (a flag, an emoji with its skin
// tone or a ZWJ family, a letter with its accents, a Hangul syllable from its jamo are one
// each). A malformed byte sequence counts as one character, as U+FFFD would.
std::size_t graphemeClusterCount(std::string_view text);

}  // namespace platform::foundation::unicode
