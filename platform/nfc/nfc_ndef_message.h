#pragma once
// An NDEF message: the records a tag carries, in the NFC Forum's binary form (each record's
// header with its MB, ME, CF, SR, IL and TNF bits, the type, payload and identifier lengths,
// then the type, identifier and payload).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/nfc/nfc_ndef_payload.h"

namespace platform::nfc {

struct NFCNDEFMessage {
  std::vector<NFCNDEFPayload> records;

  bool operator==(const NFCNDEFMessage&) const = default;

  // The encoded bytes: a short record (one length byte) for payloads under 256 bytes, else a
  // long one (four bytes, big-endian). A message without records encodes as the one empty
  // record a blank formatted tag holds. Throws std::length_error for a type or identifier
  // longer than 255 bytes, which the format cannot carry.
  Data data() const;
  // The length of `data()` in bytes, which is what a tag's capacity is compared with.
  std::size_t length() const { return data().size(); }

  // Reads a whole message; none for anything that is not exactly one well-formed message
  // (empty input, a missing begin or end flag, lengths past the end, bytes after the end, a
  // broken chunk sequence, an empty record with content). Chunked records come back joined.
  static std::optional<NFCNDEFMessage> fromData(const Data& bytes);
};

}  // namespace platform::nfc
