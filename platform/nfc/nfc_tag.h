#pragma once
// A tag detected by a reader session: its kind, its identifier bytes and the NDEF operations
// (status and capacity, read, write). Operations need the tag connected to a live session and
// complete later on the main run loop, as the platform's completions arrive off the caller's
// stack; a tag whose session has ended fails them with "Session invalidated".
//
// Concrete tags supply the synchronous `perform...` steps: the virtual tags of the device
// (virtual_nfc_tag.h), or a test's own tag that fails where it wants to.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/nfc/nfc_ndef_message.h"
#include "platform/nfc/nfc_reader_error.h"

namespace platform::nfc {

class NFCTagReaderSession;

enum class NFCTagKind { iso7816, iso15693, miFare, feliCa, other };
std::string toString(NFCTagKind kind);  // "iso7816", "iso15693", "miFare", "feliCa", "other"
std::optional<NFCTagKind> tagKindFromString(const std::string& text);

enum class NFCNDEFStatus { notSupported = 1, readWrite = 2, readOnly = 3 };
std::string toString(NFCNDEFStatus status);  // "notSupported", "readWrite", "readOnly"
std::optional<NFCNDEFStatus> ndefStatusFromString(const std::string& text);

class NFCTag : public std::enable_shared_from_this<NFCTag> {
 public:
  using StatusCompletion =
      std::function<void(NFCNDEFStatus, std::size_t capacity, std::optional<NFCReaderError>)>;
  using ReadCompletion =
      std::function<void(std::optional<NFCNDEFMessage>, std::optional<NFCReaderError>)>;
  using WriteCompletion = std::function<void(std::optional<NFCReaderError>)>;

  virtual ~NFCTag() = default;

  virtual NFCTagKind kind() const = 0;
  virtual Data identifier() const = 0;

  void queryNDEFStatus(StatusCompletion completion);
  void readNDEF(ReadCompletion completion);
  void writeNDEF(const NFCNDEFMessage& message, WriteCompletion completion);

  // The identifier as upper-case hexadecimal without separators.
  std::string identifierHex() const;

 protected:
  struct StatusResult {
    NFCNDEFStatus status = NFCNDEFStatus::notSupported;
    std::size_t capacity = 0;
    std::optional<NFCReaderError> error;
  };
  struct ReadResult {
    std::optional<NFCNDEFMessage> message;
    std::optional<NFCReaderError> error;
  };
  // Whether the tag answers a connection (false: it left the field).
  virtual std::optional<NFCReaderError> performConnect() { return std::nullopt; }
  virtual StatusResult performQueryNDEFStatus() = 0;
  virtual ReadResult performReadNDEF() = 0;
  virtual std::optional<NFCReaderError> performWriteNDEF(const NFCNDEFMessage& message) = 0;

 private:
  friend class NFCTagReaderSession;
  // The error an operation fails with now, or none when the tag is connected to a live session.
  std::optional<NFCReaderError> connectionError() const;
  std::weak_ptr<NFCTagReaderSession> session_;
  bool connected_ = false;
};

// Upper-case hexadecimal of `bytes`, and back (either case; none for odd length or non-hex).
std::string hexString(const Data& bytes);
std::optional<Data> dataFromHex(const std::string& text);

}  // namespace platform::nfc
