#pragma once
// The virtual NFC tags lying beside the phone (the device directory's tags folder), as the
// host's NFC panel and `murvi-device nfc` handle them: picked up to be held to the phone, and
// written with a link the way a writer app would. Tags are named by their identifier in
// hexadecimal, as the NFC field and the app know them. Not the field itself: which reader
// session a held tag reaches is the app's (platform::nfc::NFCField).

#include <optional>
#include <string>

#include "platform/foundation/json_fwd.h"
#include "platform/nfc/virtual_tag.h"

namespace murvi::device {

struct TagShelfResult {
  std::optional<platform::nfc::VirtualTag> tag;
  std::string error;  // for people, when there is no tag
};

class TagShelf {
 public:
  // The stored tag, or a new blank MIFARE tag with this identifier (saved), as the field makes
  // one for an identifier it has not seen.
  static TagShelfResult pickUp(const std::string& identifierHex);
  // A new blank MIFARE tag with a random identifier, saved.
  static platform::nfc::VirtualTag createBlank();
  // Writes one URI record with `url` to the tag (a new MIFARE tag with a random identifier
  // when none is given), refusing a read-only tag and a message larger than the tag holds.
  static TagShelfResult writeURL(const std::optional<std::string>& identifierHex,
                                 const std::string& url);
  // {"identifier","kind","status","capacity","content"}: content is the link, "blank", or
  // how many records the tag carries.
  static platform::foundation::Json describe(const platform::nfc::VirtualTag& tag);
  // Every stored tag, described.
  static platform::foundation::Json list();
};

}  // namespace murvi::device
