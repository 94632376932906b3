#pragma once
// What one NFC read hands back: the tag's identifier and, when the tag carries the profile
// link, that link. The strategies take the link when present, else the identifier, as the code.

#include <optional>
#include <string>

#include "platform/foundation/date.h"

namespace murvi {

struct NFCResult {
  // The tag's hardware identifier as upper-case hexadecimal, no separators.
  std::string id;
  // Present only when exactly one record of the tag is an https link to the product's host.
  std::optional<std::string> url;
  platform::foundation::Date DateScanned;

  bool operator==(const NFCResult&) const = default;

  // The text a strategy compares and stores as a session's tag.
  const std::string& code() const { return url ? *url : id; }
};

}  // namespace murvi
