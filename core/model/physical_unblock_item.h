#pragma once
// A physical object allowed to end a profile's sessions: an NFC tag, or a printed QR code or
// barcode. Every program decodes the list from the profile snapshot, so the JSON form is one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct PhysicalUnblockItem {
  enum class PhysicalUnblockType { nfc, qrCode };

  platform::foundation::UUID id;
  std::string name;
  PhysicalUnblockType type = PhysicalUnblockType::nfc;
  // What a scan yields: a tag's link, else its identifier; a code's decoded text.
  std::string codeValue;

  bool operator==(const PhysicalUnblockItem&) const = default;

  // The canonical form used both when storing an item and when comparing a scanned code: NFC
  // identifiers are only trimmed (their case matters); links get a lower-case scheme and host
  // and lose a lone "/" path.
  static std::string normalizedCodeValue(std::string_view code, PhysicalUnblockType type);
  // The list as stored: names trimmed (or the kind's default name), codes normalised, items
  // with an empty code dropped; absent when nothing is left.
  static std::optional<std::vector<PhysicalUnblockItem>> normalizedItems(
      const std::optional<std::vector<PhysicalUnblockItem>>& items);
  // The items a profile effectively has. A present list (even empty) wins over the legacy
  // single identifiers, which otherwise become items with fresh ids.
  static std::optional<std::vector<PhysicalUnblockItem>> resolvedItems(
      const std::optional<std::vector<PhysicalUnblockItem>>& items,
      const std::optional<std::string>& legacyNFCTagId,
      const std::optional<std::string>& legacyQRCodeId);
};

std::string_view rawValue(PhysicalUnblockItem::PhysicalUnblockType type);  // "nfc", "qrCode"
std::optional<PhysicalUnblockItem::PhysicalUnblockType> physicalUnblockTypeFromRawValue(
    std::string_view raw);
std::string_view defaultName(PhysicalUnblockItem::PhysicalUnblockType type);  // "NFC Tag", ...

void to_json(platform::foundation::Json& j, const PhysicalUnblockItem& item);
void from_json(const platform::foundation::Json& j, PhysicalUnblockItem& item);

}  // namespace murvi

template <>
struct std::hash<murvi::PhysicalUnblockItem> {
  std::size_t operator()(const murvi::PhysicalUnblockItem& item) const noexcept;
};
