#include "core/theme/theme_color.h"

#include <cstdint>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace murvi {

namespace {

// Letters, marks and digits, as the platform's alphanumeric character set counts them.
bool isAlphanumeric(UChar32 c) {
  return u_isalpha(c) || u_isdigit(c) || (U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

struct CodePoint {
  UChar32 value;
  std::size_t begin;
  std::size_t end;
};

std::vector<CodePoint> codePoints(std::string_view text) {
  std::vector<CodePoint> out;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    out.push_back({c, static_cast<std::size_t>(start), static_cast<std::size_t>(i)});
  }
  return out;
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
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0)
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

}  // namespace

ThemeColor colorFromHex(std::string_view hex) {
  auto points = codePoints(hex);
  std::size_t first = 0, last = points.size();
  while (first < last && !isAlphanumeric(points[first].value)) ++first;
  while (last > first && !isAlphanumeric(points[last - 1].value)) --last;
  std::string_view stripped =
      first < last ? hex.substr(points[first].begin, points[last - 1].end - points[first].begin)
                   : std::string_view();
  std::size_t count = last - first;  // characters, not bytes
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
