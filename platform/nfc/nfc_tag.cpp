/*
 * Runs a tag's NDEF operations as jobs on the main run loop and converts tag kinds, statuses and
 * identifiers to and from text. An operation first checks the session and connection, then calls
 * the concrete tag's synchronous step and hands its result to the completion. The check happens
 * inside the job, so what counts is the state when the job runs, not when the operation was
 * requested. The session sets the connection state that this check reads.
 */
#include "platform/nfc/nfc_tag.h"

#include <array>

#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_tag_reader_session.h"

namespace platform::nfc {
namespace {

constexpr std::array<std::pair<NFCTagKind, const char*>, 5> kKinds = {{
    {NFCTagKind::iso7816, "iso7816"},
    {NFCTagKind::iso15693, "iso15693"},
    {NFCTagKind::miFare, "miFare"},
    {NFCTagKind::feliCa, "feliCa"},
    {NFCTagKind::other, "other"},
}};
constexpr std::array<std::pair<NFCNDEFStatus, const char*>, 3> kStatuses = {{
    {NFCNDEFStatus::notSupported, "notSupported"},
    {NFCNDEFStatus::readWrite, "readWrite"},
    {NFCNDEFStatus::readOnly, "readOnly"},
}};

// Posting means a completion never runs inside the call that requested it, even when the operation
// fails at once.
template <class Job>
void later(Job job) {
  foundation::RunLoop::main().post(std::move(job));
}

}  // namespace

std::string toString(NFCTagKind kind) {
  for (const auto& [k, name] : kKinds) {
    if (k == kind) return name;
  }
  return "other";
}

std::optional<NFCTagKind> tagKindFromString(const std::string& text) {
  for (const auto& [k, name] : kKinds) {
    if (text == name) return k;
  }
  return std::nullopt;
}

std::string toString(NFCNDEFStatus status) {
  for (const auto& [s, name] : kStatuses) {
    if (s == status) return name;
  }
  return "notSupported";
}

std::optional<NFCNDEFStatus> ndefStatusFromString(const std::string& text) {
  for (const auto& [s, name] : kStatuses) {
    if (text == name) return s;
  }
  return std::nullopt;
}

std::string NFCTag::identifierHex() const { return hexString(identifier()); }

// The session is tested before the connection, so a tag whose session has ended or been destroyed
// reports the invalidated session even if it was connected.
std::optional<NFCReaderError> NFCTag::connectionError() const {
  auto session = session_.lock();
  if (!session || session->isInvalidated()) {
    return NFCReaderError::make(NFCReaderError::readerTransceiveErrorSessionInvalidated);
  }
  if (!connected_)
    return NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagNotConnected);
  return std::nullopt;
}

void NFCTag::queryNDEFStatus(StatusCompletion completion) {
  // Capturing a shared pointer keeps the tag alive until the job has run, so the tag must already
  // be owned by a shared_ptr.
  later([self = shared_from_this(), completion = std::move(completion)] {
    if (auto error = self->connectionError()) {
      return completion(NFCNDEFStatus::notSupported, 0, error);
    }
    auto result = self->performQueryNDEFStatus();
    completion(result.status, result.capacity, result.error);
  });
}

void NFCTag::readNDEF(ReadCompletion completion) {
  later([self = shared_from_this(), completion = std::move(completion)] {
    if (auto error = self->connectionError()) return completion(std::nullopt, error);
    auto result = self->performReadNDEF();
    completion(std::move(result.message), result.error);
  });
}

void NFCTag::writeNDEF(const NFCNDEFMessage& message, WriteCompletion completion) {
  // The message is captured by value because the caller's reference may be gone by the time the
  // job runs.
  later([self = shared_from_this(), message, completion = std::move(completion)] {
    if (auto error = self->connectionError()) return completion(error);
    completion(self->performWriteNDEF(message));
  });
}

std::string hexString(const Data& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // The high four bits come first: 0x4A gives '4' and then 'A'.
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

// Two digits make one byte, so "04a1" gives 04 A1. A single bad digit rejects the whole text, and
// an empty text gives empty bytes rather than none.
std::optional<Data> dataFromHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Data bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int high = nibble(text[i]), low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

}  // namespace platform::nfc
