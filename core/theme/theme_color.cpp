#include "core/theme/theme_color.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/unicode_text.h"

namespace murvi {

namespace {

namespace unicode = platform::foundation::unicode;

// Letters, marks and numbers, as the platform's alphanumeric character set counts them.
bool isAlphanumeric(const unicode::CodePoint& p) {
  return p.valid && unicode::isAlphanumeric(p.value);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The platform's hex scanner: an optional 0x prefix, then hex digits up to the first other
// character; 0 when none. Overflow saturates as the scanner does.
std::uint64_t scanHex(std::string_view text) {
  std::size_t i = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      hexDigit(text[2]) >= 0)
    i = 2;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = hexDigit(text[i]);
    if (d < 0) break;
    if (value > (UINT64_MAX >> 4)) return UINT64_MAX;
    value = (value << 4) | static_cast<std::uint64_t>(d);
  }
  return value;
}

// The text without the characters around it that are not letters or digits, and how many
// characters it has.
std::pair<std::string_view, std::size_t> trimmed(std::string_view hex) {
  // Stored colours are ASCII: their characters are their bytes, classified without Unicode.
  if (std::all_of(hex.begin(), hex.end(), [](char c) { return (c & 0x80) == 0; })) {
    auto alnum = [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    std::size_t first = 0, last = hex.size();
    while (first < last && !alnum(hex[first])) ++first;
    while (last > first && !alnum(hex[last - 1])) --last;
    return {hex.substr(first, last - first), last - first};
  }
  auto points = unicode::codePoints(hex);
  std::size_t first = 0, last = points.size();
  while (first < last && !isAlphanumeric(points[first])) ++first;
  while (last > first && !isAlphanumeric(points[last - 1])) --last;
  std::string_view stripped =
      first < last ? hex.substr(points[first].begin, points[last - 1].end - points[first].begin)
                   : std::string_view();
  // Characters as a user counts them: a letter with its accents is one.
  return {stripped, unicode::graphemeClusterCount(stripped)};
}

}  // namespace

ThemeColor colorFromHex(std::string_view hex) {
  auto [stripped, count] = trimmed(hex);  // count: characters, not bytes
  std::uint64_t v = scanHex(stripped);

  std::uint64_t a, r, g, b;
  switch (count) {
    case 3:
      a = 255, r = (v >> 8) * 17, g = ((v >> 4) & 0xF) * 17, b = (v & 0xF) * 17;
      break;
    case 6:
      a = 255, r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
      break;
    case 8:
      a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      break;
    default:
      a = 1, r = 1, g = 1, b = 0;
      break;
  }
  return ThemeColor{static_cast<double>(r) / 255, static_cast<double>(g) / 255,
                    static_cast<double>(b) / 255, static_cast<double>(a) / 255};
}

}  // namespace murvi
