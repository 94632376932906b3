/*
 * Converts UTF-8 to ICU's UTF-16 string, normalizes it there and converts the result back, handing
 * back a copy of the input when ICU reports a failure.
 */
#include "platform/foundation/unicode_normalization.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace platform::foundation::unicode {

std::string nfcNormalized(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // After a failure the instance cannot be used, so normalize must not be reached.
  if (U_FAILURE(status)) return std::string(text);
  const auto source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  const auto normalized = nfc->normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

}  // namespace platform::foundation::unicode
