#pragma once
// A tag reader session: the system's reader sheet with its alert message, polling for the tag
// kinds asked for. Begin shows the sheet; tags the host holds to the phone while the session is
// the current one reach the delegate; connect readies one of them for NDEF operations;
// invalidate closes the sheet (with an error message when one is given). Every end, also the
// one the app asked for, reaches the delegate as an invalidation error, as on the phone. The
// session times out 60 seconds (device clock) after it began.
//
// Delegate calls run from jobs posted to the main run loop, standing in for the session's own
// queue; the delegate is held weakly and a delegate that is gone is skipped.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_reader_error.h"
#include "platform/nfc/nfc_tag.h"

namespace platform::nfc {

class NFCTagReaderSession;

class NFCTagReaderSessionDelegate {
 public:
  virtual ~NFCTagReaderSessionDelegate() = default;
  virtual void tagReaderSessionDidBecomeActive(NFCTagReaderSession&) {}
  virtual void tagReaderSessionDidInvalidate(NFCTagReaderSession& session,
                                             const NFCReaderError& error) = 0;
  virtual void tagReaderSessionDidDetect(NFCTagReaderSession& session,
                                         const std::vector<std::shared_ptr<NFCTag>>& tags) = 0;
};

// Which radio protocols the session polls: ISO 14443 (MIFARE and ISO 7816 cards), ISO 15693
// (vicinity tags) and ISO 18092 (FeliCa).
struct PollingOption {
  bool iso14443 = false;
  bool iso15693 = false;
  bool iso18092 = false;
  static PollingOption iso14443And15693() { return {true, true, false}; }
  bool polls(NFCTagKind kind) const;
  bool isEmpty() const { return !iso14443 && !iso15693 && !iso18092; }
};

class NFCTagReaderSession : public std::enable_shared_from_this<NFCTagReaderSession> {
 public:
  static constexpr double kTimeoutSeconds = 60;

  // Whether this device reads NFC at all (NFCField::setReadingAvailable).
  static bool readingAvailable();

  // None when no protocol is polled.
  static std::shared_ptr<NFCTagReaderSession> make(
      PollingOption pollingOption, std::weak_ptr<NFCTagReaderSessionDelegate> delegate);

  const PollingOption& pollingOption() const { return pollingOption_; }
  const std::string& alertMessage() const { return alertMessage_; }
  // Shown on the reader sheet; while the session is open the host sees the change.
  void setAlertMessage(const std::string& message);

  // Shows the reader sheet and makes this the session tags reach. A device without a reader
  // ends the session at once with "Feature not supported". A second begin does nothing.
  void begin();
  // Closes the sheet in its success state.
  void invalidate();
  // Closes the sheet showing `errorMessage`.
  void invalidate(const std::string& errorMessage);

  // Readies `tag` (detected by this session) for NDEF operations.
  void connect(const std::shared_ptr<NFCTag>& tag,
               std::function<void(std::optional<NFCReaderError>)> completion);

  bool isReady() const { return state_ == State::active; }
  bool isInvalidated() const { return state_ == State::invalidated; }
  // The message the sheet closed with (invalidate with a message), for the host and tests.
  const std::optional<std::string>& invalidationMessage() const { return invalidationMessage_; }

 private:
  friend class NFCField;
  enum class State { created, active, invalidated };
  NFCTagReaderSession(PollingOption pollingOption,
                      std::weak_ptr<NFCTagReaderSessionDelegate> delegate);
  // Called by the field when tags enter it.
  void detect(const std::vector<std::shared_ptr<NFCTag>>& tags);
  // Ends the session with `error` (the user's cancel, a time-out, a missing reader).
  void end(const NFCReaderError& error, const std::optional<std::string>& message);
  void post(std::function<void(NFCTagReaderSessionDelegate&, NFCTagReaderSession&)> call);

  PollingOption pollingOption_;
  std::weak_ptr<NFCTagReaderSessionDelegate> delegate_;
  std::string alertMessage_;
  State state_ = State::created;
  std::optional<std::string> invalidationMessage_;
  // Holds the session weakly, so a session dropped before its time-out leaves a harmless timer.
  std::optional<foundation::RunLoop::TimerId> timeout_;
};

}  // namespace platform::nfc
