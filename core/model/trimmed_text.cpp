/*
 * Forwards lower-casing to the platform's Unicode routine, keeping that include out of the header.
 */
#include "core/model/trimmed_text.h"

#include "platform/foundation/unicode_text.h"

namespace murvi {

std::string lowercased(std::string_view text) {
  return platform::foundation::unicode::lowercased(text);
}

}  // namespace murvi
