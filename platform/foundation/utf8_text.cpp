/*
 * Repairs text in up to three passes, each costlier than the last and run only when the one before
 * could not settle it: a high-bit test, a decode, then a rebuild. The encoder below is independent
 * and takes one code point at a time.
 */
#include "platform/foundation/utf8_text.h"

#include <algorithm>

#include "platform/foundation/unicode_text.h"

namespace platform::foundation {

std::string replacingInvalidUtf8(std::string bytes) {
  // Nearly every stored text is ASCII, which needs no decoding.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
    return bytes;
  }
  auto points = unicode::codePoints(bytes);
  if (std::all_of(points.begin(), points.end(), [](const auto& p) { return p.valid; })) {
    return bytes;
  }
  const std::string_view read = bytes;
  std::string out;
  // One bad byte becomes three, hence two spare; with more damage the string grows as needed.
  out.reserve(bytes.size() + 2);
  for (const auto& p : points) {
    if (p.valid) {
      out.append(read.substr(p.begin, p.end - p.begin));
    } else {
      out.append("\xEF\xBF\xBD");
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC lands here and gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace platform::foundation
