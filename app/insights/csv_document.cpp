/*
 * Accepts a file's bytes as CSV text if they decode as UTF-8 from start to end, checking with ICU
 * and copying them unchanged.
 */
#include "app/insights/csv_document.h"

#include <unicode/utf8.h>

namespace murvi {

CSVDocument CSVDocument::read(std::string_view fileContents) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(fileContents.data());
  const auto length = static_cast<int32_t>(fileContents.size());
  // The offsets are int32_t, so a file of 2 GiB or more fails this check and reads as empty.
  if (static_cast<std::size_t>(length) != fileContents.size()) return {};
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return {};
  }
  return {std::string(fileContents)};
}

}  // namespace murvi
