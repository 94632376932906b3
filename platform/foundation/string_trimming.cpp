/*
 * Finds the first and last code points that are not white space and cuts the original bytes
 * between them, so malformed bytes count as content and come through unchanged.
 */
#include "platform/foundation/string_trimming.h"

#include "platform/foundation/unicode_text.h"

namespace platform::foundation {

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
  auto points = unicode::codePoints(text);
  auto blank = [](const unicode::CodePoint& p) {
    return p.valid && unicode::isWhiteSpace(p.value);
  };
  std::size_t first = 0, last = points.size();
  while (first < last && blank(points[first])) ++first;
  while (last > first && blank(points[last - 1])) --last;
  // Blank or empty text stops here, because points[last - 1] needs a point.
  if (first == last) return {};
  return std::string(text.substr(points[first].begin, points[last - 1].end - points[first].begin));
}

}  // namespace platform::foundation
