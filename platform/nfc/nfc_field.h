#pragma once
// The phone's NFC field as the device host drives it: which reader session is current (the one
// begun last and still open), the tags the host holds to the phone, the user's cancel on the
// reader sheet, and whether the device reads NFC at all. Process-wide; main thread only.
//
// The host learns of sessions through the listener, whose argument is the "nfcSession"
// request's arguments: {"action":"begin","alertMessage":...}, {"action":"alert",
// "alertMessage":...} when the sheet's text changes, and {"action":"end","alertMessage":...,
// "errorMessage"?:...} when the sheet closes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/nfc/nfc_tag.h"

namespace platform::nfc {

class NFCTagReaderSession;

class NFCField {
 public:
  using Listener = std::function<void(const foundation::Json& nfcSessionArguments)>;

  static NFCField& shared();

  void setListener(Listener listener) { listener_ = std::move(listener); }

  bool readingAvailable() const { return readingAvailable_; }
  void setReadingAvailable(bool available) { readingAvailable_ = available; }

  // The current session, if any.
  std::shared_ptr<NFCTagReaderSession> currentSession() const;

  // Tags enter the field together. Tags of a kind the current session does not poll are not
  // seen. True when the current session was given at least one tag.
  bool hold(const std::vector<std::shared_ptr<NFCTag>>& tags);
  // The host's "nfc" message: the stored virtual tag with this identifier (hex), created in the
  // device's tags folder as a MIFARE tag holding `ndef` when there is none yet.
  bool holdTag(const std::string& identifierHex, const Data& ndef = {});
  // The user's Cancel on the reader sheet.
  void cancel();

  // Forgets every session (tests).
  void reset();

 private:
  friend class NFCTagReaderSession;
  void opened(const std::shared_ptr<NFCTagReaderSession>& session);
  void closed(const NFCTagReaderSession& session);
  void notify(const foundation::Json& arguments) const;

  Listener listener_;
  bool readingAvailable_ = true;
  // The system keeps open sessions alive until they end, whoever else holds them.
  std::vector<std::shared_ptr<NFCTagReaderSession>> open_;
};

}  // namespace platform::nfc
