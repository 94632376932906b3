#pragma once
// The device's virtual NFC tags: one JSON file per tag in the device directory's tags folder,
// named after the identifier, holding the identifier, kind, NDEF status, capacity and NDEF
// bytes. The host lists, creates and holds them; the app reads and writes them through a
// reader session. Writes are atomic, so a reader in another process never sees a torn tag.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/nfc/nfc_tag.h"

namespace platform::nfc {

struct VirtualTag {
  Data identifier;
  NFCTagKind kind = NFCTagKind::miFare;
  NFCNDEFStatus status = NFCNDEFStatus::readWrite;
  // The largest NDEF message the tag takes, in bytes.
  std::size_t capacity = 137;
  // The stored message's bytes; empty for a blank tag.
  Data ndef;

  bool operator==(const VirtualTag&) const = default;

  std::string identifierHex() const { return hexString(identifier); }
  // The usual NDEF capacity of a common tag of the kind (a small MIFARE Ultralight-family
  // sticker holds 137 bytes).
  static std::size_t defaultCapacity(NFCTagKind kind);
};

void to_json(foundation::Json& j, const VirtualTag& tag);
void from_json(const foundation::Json& j, VirtualTag& tag);

class VirtualTagStore {
 public:
  // Every readable tag file, by identifier; unreadable files are skipped.
  static std::vector<VirtualTag> list();
  static std::optional<VirtualTag> load(const std::string& identifierHex);
  static void save(const VirtualTag& tag);
  static bool remove(const std::string& identifierHex);
  // A new tag with a random identifier shaped like the kind's (MIFARE: 7 bytes from 04,
  // ISO 15693: 8 bytes from E0, others 4 or 8 bytes), saved.
  static VirtualTag create(NFCTagKind kind, std::optional<std::size_t> capacity = std::nullopt,
                           Data ndef = {}, NFCNDEFStatus status = NFCNDEFStatus::readWrite);
  static std::string fileName(const std::string& identifierHex);
};

}  // namespace platform::nfc
