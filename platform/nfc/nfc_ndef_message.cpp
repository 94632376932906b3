/*
 * Converts NDEF messages to bytes and back. Writing makes one unchunked record per payload, flags
 * the first and last, and throws when a length does not fit its field. Reading goes through a
 * bounds-checked cursor, joins chunks into whole records and checks each result. Any violation it
 * detects rejects the whole message, so callers never get a partial one.
 */
#include "platform/nfc/nfc_ndef_message.h"

#include <stdexcept>

namespace platform::nfc {
namespace {

constexpr std::uint8_t kMessageBegin = 0x80;
constexpr std::uint8_t kMessageEnd = 0x40;
constexpr std::uint8_t kChunk = 0x20;
constexpr std::uint8_t kShortRecord = 0x10;
constexpr std::uint8_t kIdLength = 0x08;
constexpr std::uint8_t kTnfMask = 0x07;

void append(Data& out, const Data& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Both length checks come before the first push_back, so a throw adds nothing of this record to
// `out`. The order of the fields must match `readRecord`: header, type length, payload length,
// optional identifier length, then type, identifier and payload.
void encodeRecord(Data& out, const NFCNDEFPayload& record, bool first, bool last) {
  if (record.type.size() > 0xFF || record.identifier.size() > 0xFF) {
    throw std::length_error("NDEF record type or identifier longer than 255 bytes");
  }
  if (record.payload.size() > 0xFFFFFFFFull) {
    throw std::length_error("NDEF record payload longer than 4 GiB");
  }
  // Up to 255 bytes the length takes one byte; 256 takes four, written 00 00 01 00.
  bool isShort = record.payload.size() < 0x100;
  // A lone short record with type name format 1 and no identifier gets 0x01 | 0x80 | 0x40 | 0x10 =
  // 0xD1.
  std::uint8_t header = static_cast<std::uint8_t>(record.typeNameFormat) & kTnfMask;
  if (first) header |= kMessageBegin;
  if (last) header |= kMessageEnd;
  if (isShort) header |= kShortRecord;
  if (!record.identifier.empty()) header |= kIdLength;
  out.push_back(header);
  out.push_back(static_cast<std::uint8_t>(record.type.size()));
  auto size = static_cast<std::uint32_t>(record.payload.size());
  if (isShort) {
    out.push_back(static_cast<std::uint8_t>(size));
  } else {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  if (!record.identifier.empty())
    out.push_back(static_cast<std::uint8_t>(record.identifier.size()));
  append(out, record.type);
  append(out, record.identifier);
  append(out, record.payload);
}

// Reads bytes from a buffer, refusing to go past its end.
class Reader {
 public:
  explicit Reader(const Data& bytes) : bytes_(bytes) {}
  bool atEnd() const { return position_ == bytes_.size(); }
  std::optional<std::uint8_t> byte() {
    if (atEnd()) return std::nullopt;
    return bytes_[position_++];
  }
  std::optional<Data> take(std::uint64_t count) {
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow. At position 3 of 10, a count of 8 exceeds 7 and is refused, and the position
    // stays.
    if (count > bytes_.size() - position_) return std::nullopt;
    Data out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
             bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return out;
  }

 private:
  // Not a copy: the buffer must outlive the reader.
  const Data& bytes_;
  std::size_t position_ = 0;
};

// The header is kept beside the record because `fromData` still needs its begin, end, chunk and
// identifier flags.
struct RawRecord {
  std::uint8_t header = 0;
  NFCNDEFPayload record;
};

std::optional<RawRecord> readRecord(Reader& in) {
  RawRecord raw;
  auto header = in.byte();
  auto typeLength = in.byte();
  if (!header || !typeLength) return std::nullopt;
  raw.header = *header;
  std::uint64_t payloadLength = 0;
  int lengthBytes = (*header & kShortRecord) ? 1 : 4;
  for (int i = 0; i < lengthBytes; ++i) {
    auto b = in.byte();
    if (!b) return std::nullopt;
    // High byte first: 00 00 01 2C gives 300. Four bytes at most, so 64 bits cannot overflow.
    payloadLength = (payloadLength << 8) | *b;
  }
  std::uint8_t idLength = 0;
  if (*header & kIdLength) {
    auto b = in.byte();
    if (!b) return std::nullopt;
    idLength = *b;
  }
  auto type = in.take(*typeLength);
  // Each field is read only if the one before it succeeded, so testing `payload` alone covers all
  // three.
  auto identifier = type ? in.take(idLength) : std::nullopt;
  auto payload = identifier ? in.take(payloadLength) : std::nullopt;
  if (!payload) return std::nullopt;

  std::uint8_t tnf = *header & kTnfMask;
  // The Forum's rule for the reserved value: read it as unknown.
  if (tnf == 0x07) tnf = static_cast<std::uint8_t>(NFCTypeNameFormat::unknown);
  raw.record.typeNameFormat = static_cast<NFCTypeNameFormat>(tnf);
  raw.record.type = std::move(*type);
  raw.record.identifier = std::move(*identifier);
  raw.record.payload = std::move(*payload);
  return raw;
}

bool hasValidShape(const NFCNDEFPayload& r) {
  switch (r.typeNameFormat) {
    case NFCTypeNameFormat::empty:
      return r.type.empty() && r.identifier.empty() && r.payload.empty();
    case NFCTypeNameFormat::nfcWellKnown:
    case NFCTypeNameFormat::media:
    case NFCTypeNameFormat::absoluteURI:
    case NFCTypeNameFormat::nfcExternal:
      return !r.type.empty();
    case NFCTypeNameFormat::unknown:
      return true;
    case NFCTypeNameFormat::unchanged:
      return false;  // only inside a chunk sequence, checked there
  }
  return false;
}

}  // namespace

Data NFCNDEFMessage::data() const {
  Data out;
  // A message without records still yields one record, both first and last, because `fromData`
  // refuses empty input.
  if (records.empty()) {
    encodeRecord(out, NFCNDEFPayload{}, true, true);
    return out;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    encodeRecord(out, records[i], i == 0, i + 1 == records.size());
  }
  return out;
}

std::optional<NFCNDEFMessage> NFCNDEFMessage::fromData(const Data& bytes) {
  if (bytes.empty()) return std::nullopt;
  Reader in(bytes);
  NFCNDEFMessage message;
  bool first = true;
  while (true) {
    auto raw = readRecord(in);
    if (!raw) return std::nullopt;
    // The begin flag must be set on the first record and on no other. The conversion to bool
    // matters: the masked value is 0x80, not 1.
    if (bool(raw->header & kMessageBegin) != first) return std::nullopt;
    first = false;
    NFCNDEFPayload record = std::move(raw->record);
    std::uint8_t header = raw->header;

    if (header & kChunk) {
      // The first chunk carries type and identifier; the following ones are "unchanged" with
      // neither, and the last one has the chunk flag clear.
      if (header & kMessageEnd) return std::nullopt;
      if (record.typeNameFormat == NFCTypeNameFormat::unchanged ||
          record.typeNameFormat == NFCTypeNameFormat::empty) {
        return std::nullopt;
      }
      // Ends at the chunk with a clear chunk flag, or fails when the bytes run out. Payloads of 3
      // and 2 bytes become one record of 5.
      while (true) {
        auto next = readRecord(in);
        if (!next) return std::nullopt;
        if (next->header & kMessageBegin) return std::nullopt;
        if (next->record.typeNameFormat != NFCTypeNameFormat::unchanged ||
            !next->record.type.empty() || (next->header & kIdLength)) {
          return std::nullopt;
        }
        append(record.payload, next->record.payload);
        // The last chunk's header replaces the first one's, so the end flag tested after the
        // record is that of the last chunk.
        header = next->header;
        if (!(header & kChunk)) break;
        if (header & kMessageEnd) return std::nullopt;
      }
    }
    // Checked after joining. An "unchanged" record that reaches this point stood outside a chunk
    // sequence and is refused.
    if (!hasValidShape(record)) return std::nullopt;
    message.records.push_back(std::move(record));
    if (header & kMessageEnd) break;
  }
  // Bytes after the record with the end flag make the whole input invalid.
  if (!in.atEnd()) return std::nullopt;
  return message;
}

}  // namespace platform::nfc
