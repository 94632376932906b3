/*
 * Brings the codes of tags and printed codes into one comparable form, so that a stored item and a
 * later scan can be matched as equal strings. resolvedItems chooses between the item list and the
 * two older single identifiers and passes its choice to normalizedItems, which cleans each entry
 * through normalizedCodeValue. The JSON functions and the hash take items as they are and
 * normalise nothing.
 */
#include "core/model/physical_unblock_item.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/model/trimmed_text.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/unicode_text.h"
#include "platform/foundation/url.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
namespace unicode = foundation::unicode;
using foundation::Json;
using foundation::UUID;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

namespace {

std::string asciiLowercased(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isHostCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // std::strchr also finds the terminating zero, so without the first test a NUL byte would count
  // as allowed. The percent sign is not in the set, so a decoded one is escaped again.
  return c != 0 && std::strchr("-._~!$&'()*+,;=", c) != nullptr;
}

// The host as setting its decoded text in lower case stores it: an escaped letter comes out as
// the plain lower-case letter, and what a host cannot hold plainly is escaped again. An IP
// literal, or a host whose escapes are no UTF-8 text, only has its plain letters lower-cased.
std::string lowercasedEncodedHost(const std::string& host) {
  auto decoded = host.starts_with('[') ? std::nullopt : foundation::removingPercentEncoding(host);
  const bool text = decoded && std::ranges::all_of(unicode::codePoints(*decoded),
                                                   [](const auto& p) { return p.valid; });
  if (!text) {
    std::string out = host;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '%') {
        // Skips the two hex digits, and the loop's own step passes the percent sign, so an escape
        // keeps the case of its digits.
        i += 2;
        continue;
      }
      out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Runs over UTF-8 bytes, so one letter may give several escapes: "%C3%84.DE" decodes to "Ä.DE",
  // is lowered to "ä.de" and comes out as "%C3%A4.de".
  for (unsigned char c : unicode::lowercased(*decoded)) {
    if (isHostCharacter(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string_view rawValue(Type type) { return type == Type::nfc ? "nfc" : "qrCode"; }

std::optional<Type> physicalUnblockTypeFromRawValue(std::string_view raw) {
  if (raw == "nfc") return Type::nfc;
  if (raw == "qrCode") return Type::qrCode;
  return std::nullopt;
}

std::string_view defaultName(Type type) { return type == Type::nfc ? "NFC Tag" : "QR Code"; }

std::string PhysicalUnblockItem::normalizedCodeValue(std::string_view code, Type type) {
  std::string trimmed = trimmingWhitespaceAndNewlines(code);
  if (type == Type::nfc) return trimmed;

  auto components = foundation::URLComponents::parse(trimmed);
  // Plain text, or a link without a scheme or host, has nothing to normalise beyond the trimming,
  // and its case is kept.
  if (!components || !components->scheme || !components->percentEncodedHost) return trimmed;
  components->scheme = asciiLowercased(*components->scheme);
  components->percentEncodedHost = lowercasedEncodedHost(*components->percentEncodedHost);
  if (components->percentEncodedPath == "/" && !components->percentEncodedQuery &&
      !components->percentEncodedFragment) {
    components->percentEncodedPath.clear();
  }
  return components->string();
}

std::optional<std::vector<PhysicalUnblockItem>> PhysicalUnblockItem::normalizedItems(
    const std::optional<std::vector<PhysicalUnblockItem>>& items) {
  if (!items) return std::nullopt;
  std::vector<PhysicalUnblockItem> kept;
  // Order, ids and duplicates are kept; only an item whose code is blank after trimming is
  // dropped.
  for (const auto& item : *items) {
    std::string code = normalizedCodeValue(item.codeValue, item.type);
    if (code.empty()) continue;
    std::string name = trimmingWhitespaceAndNewlines(item.name);
    if (name.empty()) name = defaultName(item.type);
    kept.push_back({item.id, std::move(name), item.type, std::move(code)});
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<std::vector<PhysicalUnblockItem>> PhysicalUnblockItem::resolvedItems(
    const std::optional<std::vector<PhysicalUnblockItem>>& items,
    const std::optional<std::string>& legacyNFCTagId,
    const std::optional<std::string>& legacyQRCodeId) {
  // An empty list also ends here and gives nullopt, so the older identifiers do not come back once
  // a list is present.
  if (items) return normalizedItems(items);
  std::vector<PhysicalUnblockItem> legacy;
  if (legacyNFCTagId && !legacyNFCTagId->empty()) {
    // The id is new on each call, so two results built from the same older identifier do not
    // compare equal.
    legacy.push_back({UUID(), std::string(defaultName(Type::nfc)), Type::nfc, *legacyNFCTagId});
  }
  if (legacyQRCodeId && !legacyQRCodeId->empty()) {
    legacy.push_back(
        {UUID(), std::string(defaultName(Type::qrCode)), Type::qrCode, *legacyQRCodeId});
  }
  return normalizedItems(legacy);
}

void to_json(Json& j, const PhysicalUnblockItem& item) {
  j = Json::object();
  coding::put(j, "id", item.id);
  coding::put(j, "name", item.name);
  coding::put(j, "type", std::string(rawValue(item.type)));
  coding::put(j, "codeValue", item.codeValue);
}

void from_json(const Json& j, PhysicalUnblockItem& item) {
  item.id = coding::required<UUID>(j, "id");
  item.name = coding::required<std::string>(j, "name");
  auto raw = coding::required<std::string>(j, "type");
  auto type = physicalUnblockTypeFromRawValue(raw);
  // An unknown type fails the decoding instead of falling back to a default; by then the id and
  // name of `item` are already overwritten.
  if (!type) {
    throw foundation::DecodingError(
        "Cannot initialize PhysicalUnblockType from invalid String value " + raw);
  }
  item.type = *type;
  item.codeValue = coding::required<std::string>(j, "codeValue");
}

}  // namespace murvi

std::size_t std::hash<murvi::PhysicalUnblockItem>::operator()(
    const murvi::PhysicalUnblockItem& item) const noexcept {
  std::size_t h = std::hash<platform::foundation::UUID>{}(item.id);
  // Mixes in the same four fields that the defaulted equality compares, so equal items hash alike.
  // A field added to the struct belongs here too, or unequal items collide more often.
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(item.name));
  mix(static_cast<std::size_t>(item.type));
  mix(std::hash<std::string>{}(item.codeValue));
  return h;
}
