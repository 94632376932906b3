#pragma once
// One NDEF record as the NFC Forum defines it: a type name format, a type, an optional
// identifier and a payload; with the well-known URI ("U") and text ("T") records built and read
// the way the platform does, including the URI record's one-byte prefix abbreviation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/data.h"
#include "platform/foundation/url.h"

namespace platform::nfc {

using foundation::Data;

// The record header's three TNF bits.
enum class NFCTypeNameFormat : std::uint8_t {
  empty = 0x00,
  nfcWellKnown = 0x01,
  media = 0x02,
  absoluteURI = 0x03,
  nfcExternal = 0x04,
  unknown = 0x05,
  unchanged = 0x06,  // only on the middle and last chunks of a chunked record
};

struct NFCNDEFPayload {
  NFCTypeNameFormat typeNameFormat = NFCTypeNameFormat::empty;
  Data type;
  Data identifier;
  Data payload;

  bool operator==(const NFCNDEFPayload&) const = default;

  // A well-known URI record for `url` with the longest prefix abbreviation that matches; none
  // when the text is not a URL.
  static std::optional<NFCNDEFPayload> wellKnownTypeURIPayload(std::string_view url);
  // The record's URI with its prefix expanded; none when this is no well-known URI record or
  // the expanded text is not a URL. A prefix code the Forum has not assigned counts as none.
  std::optional<foundation::URL> wellKnownTypeURIPayload() const;

  // A well-known text record in UTF-8 with its IANA language code ("en").
  static NFCNDEFPayload wellKnownTypeTextPayload(std::string_view text, std::string_view language);
  // (text, language) of a UTF-8 text record; none for any other record or a malformed one.
  std::optional<std::pair<std::string, std::string>> wellKnownTypeTextPayload() const;
};

// The URI record's abbreviation table: code 0x00 is no prefix, 0x01..0x23 the assigned ones.
inline constexpr std::uint8_t kLastURIPrefixCode = 0x23;
// The prefix of a code; empty for 0x00 and for codes the Forum has not assigned.
std::string_view uriPrefix(std::uint8_t code);
// The code of the longest prefix `uri` starts with, and the rest of the text after it.
std::pair<std::uint8_t, std::string_view> abbreviateURI(std::string_view uri);

}  // namespace platform::nfc
