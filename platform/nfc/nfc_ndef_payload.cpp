/*
 * Builds and reads the two well-known record kinds, URI and text, on top of a plain record of type
 * and payload bytes. URI writing splits the text into a prefix code and a remainder through one
 * table, and reading joins them again through the same table. Text records pack a status byte, the
 * language code and the text into one payload. The readers check the record's type and that the
 * payload is not empty before they touch its first byte.
 */
#include "platform/nfc/nfc_ndef_payload.h"

#include <algorithm>
#include <array>

namespace platform::nfc {
namespace {

// The position of an entry is the code written to the tag, so moving or inserting one changes the
// meaning of records already stored.
constexpr std::array<std::string_view, kLastURIPrefixCode + 1> kPrefixes = {
    "",
    "http://www.",
    "https://www.",
    "http://",
    "https://",
    "tel:",
    "mailto:",
    "ftp://anonymous:anonymous@",
    "ftp://ftp.",
    "ftps://",
    "sftp://",
    "smb://",
    "nfs://",
    "ftp://",
    "dav://",
    "news:",
    "telnet://",
    "imap:",
    "rtsp://",
    "urn:",
    "pop:",
    "sip:",
    "sips:",
    "tftp:",
    "btspp://",
    "btl2cap://",
    "btgoep://",
    "tcpobex://",
    "irdaobex://",
    "file://",
    "urn:epc:id:",
    "urn:epc:tag:",
    "urn:epc:pat:",
    "urn:epc:raw:",
    "urn:epc:",
    "urn:nfc:",
};

bool isWellKnown(const NFCNDEFPayload& record, char type) {
  return record.typeNameFormat == NFCTypeNameFormat::nfcWellKnown && record.type.size() == 1 &&
         record.type[0] == static_cast<std::uint8_t>(type);
}

}  // namespace

std::string_view uriPrefix(std::uint8_t code) {
  return code <= kLastURIPrefixCode ? kPrefixes[code] : std::string_view();
}

// Compares prefix lengths rather than stopping at the first match, since several can fit:
// "urn:epc:id:7" matches codes 19, 30 and 34, and 30 wins with 11 characters, leaving "7". Without
// a match, code 0 and the whole text come back. The remainder is a view into `uri`, which must
// outlive it.
std::pair<std::uint8_t, std::string_view> abbreviateURI(std::string_view uri) {
  std::uint8_t best = 0;
  for (std::uint8_t code = 1; code <= kLastURIPrefixCode; ++code) {
    if (uri.starts_with(kPrefixes[code]) && kPrefixes[code].size() > kPrefixes[best].size()) {
      best = code;
    }
  }
  return {best, uri.substr(kPrefixes[best].size())};
}

std::optional<NFCNDEFPayload> NFCNDEFPayload::wellKnownTypeURIPayload(std::string_view url) {
  if (!foundation::URL::fromString(url)) return std::nullopt;
  auto [code, rest] = abbreviateURI(url);
  NFCNDEFPayload record;
  record.typeNameFormat = NFCTypeNameFormat::nfcWellKnown;
  record.type = {'U'};
  record.payload.reserve(rest.size() + 1);
  record.payload.push_back(code);
  record.payload.insert(record.payload.end(), rest.begin(), rest.end());
  return record;
}

std::optional<foundation::URL> NFCNDEFPayload::wellKnownTypeURIPayload() const {
  if (!isWellKnown(*this, 'U') || payload.empty()) return std::nullopt;
  std::string text(uriPrefix(payload[0]));
  text.append(payload.begin() + 1, payload.end());
  return foundation::URL::fromString(text);
}

NFCNDEFPayload NFCNDEFPayload::wellKnownTypeTextPayload(std::string_view text,
                                                        std::string_view language) {
  NFCNDEFPayload record;
  record.typeNameFormat = NFCTypeNameFormat::nfcWellKnown;
  record.type = {'T'};
  // The status byte holds the language code's length in its low six bits; bit 7 clear = UTF-8.
  auto languageLength = std::min<std::size_t>(language.size(), 0x3F);
  // A language code longer than 63 bytes is cut to fit the six bits. "en" with "Hi" gives the
  // payload 02 65 6E 48 69.
  record.payload.push_back(static_cast<std::uint8_t>(languageLength));
  record.payload.insert(record.payload.end(), language.begin(), language.begin() + languageLength);
  record.payload.insert(record.payload.end(), text.begin(), text.end());
  return record;
}

std::optional<std::pair<std::string, std::string>> NFCNDEFPayload::wellKnownTypeTextPayload()
    const {
  if (!isWellKnown(*this, 'T') || payload.empty()) return std::nullopt;
  std::uint8_t status = payload[0];
  // FIXME: UTF-16 text records are not decoded; no tag this program writes holds one.
  if (status & 0x80) return std::nullopt;
  std::size_t languageLength = status & 0x3F;
  // The language must end within the payload; ending exactly at its end is allowed and gives an
  // empty text.
  if (1 + languageLength > payload.size()) return std::nullopt;
  std::string language(payload.begin() + 1, payload.begin() + 1 + languageLength);
  std::string text(payload.begin() + 1 + languageLength, payload.end());
  return std::pair{std::move(text), std::move(language)};
}

}  // namespace platform::nfc
