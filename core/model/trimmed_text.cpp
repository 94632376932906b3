#include "core/model/trimmed_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace murvi {

std::string lowercased(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

}  // namespace murvi
