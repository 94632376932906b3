/*
 * Writes one link to a tag through a chain of session callbacks: connect, status query, then
 * write, each started from the one before. The link waits in urlToWrite from writeURL until the
 * write step. A check that fails along the chain ends the session with a text for the reader
 * sheet, and the session's end comes back as an event that updates isScanning and errorMessage on
 * the main run loop.
 */
#include "app/unlock/nfc_writer.h"

#include <iostream>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/url.h"
#include "platform/nfc/nfc_ndef_message.h"

namespace murvi {

using namespace platform::nfc;
using platform::foundation::RunLoop;

// Passes session events on while the writer lives. The writer holds the owning pointer, so a weak
// pointer to this object that has expired tells a pending callback that the writer is gone.
struct NFCWriter::Delegate : NFCTagReaderSessionDelegate {
  NFCWriter* owner = nullptr;
  void tagReaderSessionDidDetect(NFCTagReaderSession& session,
                                 const std::vector<std::shared_ptr<NFCTag>>& tags) override {
    if (owner) owner->tagReaderSessionDidDetect(session, tags);
  }
  void tagReaderSessionDidInvalidate(NFCTagReaderSession& session,
                                     const NFCReaderError& error) override {
    if (owner) owner->tagReaderSessionDidInvalidate(session, error);
  }
};

NFCWriter::NFCWriter() : delegate_(std::make_shared<Delegate>()) { delegate_->owner = this; }

NFCWriter::~NFCWriter() { delegate_->owner = nullptr; }

void NFCWriter::writeURL(const std::string& url) {
  if (!NFCTagReaderSession::readingAvailable()) {
    errorMessage = "NFC writing not available on this device";
    return;
  }
  // The parsed value serves only as a check; the string is kept and later written as the caller
  // gave it.
  if (!platform::foundation::URL::fromString(url)) {
    errorMessage = "Invalid URL format";
    return;
  }
  // Read again in write, long after this call has returned, so it must be stored before the
  // session begins.
  urlToWrite = url;
  tagSession = NFCTagReaderSession::make(PollingOption::iso14443And15693(), delegate_);
  if (tagSession)
    tagSession->setAlertMessage("Hold your iPhone near an NFC tag to write the profile.");
  if (tagSession) tagSession->begin();
  isScanning = true;
}

void NFCWriter::tagReaderSessionDidDetect(NFCTagReaderSession& session,
                                          const std::vector<std::shared_ptr<NFCTag>>& tags) {
  // An empty detection ends the session here with a message.
  if (tags.empty()) {
    session.invalidate("No tag found");
    return;
  }
  auto tag = tags.front();
  auto held = session.shared_from_this();
  session.connect(tag, [this, alive = std::weak_ptr<Delegate>(delegate_), held, tag](auto error) {
    // Comes before any member is touched, since the writer may have been destroyed while the
    // connection was being made.
    if (alive.expired()) return;
    if (error) {
      held->invalidate("Connection error. Please hold tag steady and try again.");
      return;
    }
    // Only ISO 15693 and MIFARE tags break out of the switch and go on to the status query; the
    // other cases end the session.
    switch (tag->kind()) {
      case NFCTagKind::feliCa:
      case NFCTagKind::iso7816:
        held->invalidate("This type of card cannot be written to.");
        return;
      case NFCTagKind::iso15693:
      case NFCTagKind::miFare:
        break;
      default:
        held->invalidate("Unsupported tag type");
        return;
    }
    tag->queryNDEFStatus(
        [this, alive, held, tag](NFCNDEFStatus status, std::size_t capacity, auto queryError) {
          if (alive.expired()) return;
          // A tag whose status cannot be read is treated as one that cannot be written.
          if (queryError) {
            held->invalidate("This tag cannot be written to. Use a blank NFC tag instead.");
            return;
          }
          switch (status) {
            case NFCNDEFStatus::notSupported:
              held->invalidate("This tag uses a proprietary format. Use a blank NFC tag instead.");
              return;
            case NFCNDEFStatus::readWrite:
              write(held, tag, capacity);
              return;
            case NFCNDEFStatus::readOnly:
              held->invalidate("This tag is locked and cannot be modified.");
              return;
          }
          // Each listed status returns, so this is reached only by a value outside the three.
          held->invalidate("Unknown tag status");
        });
  });
}

// Expects a connected tag that has just reported readWrite, with the capacity from that same
// query.
void NFCWriter::write(const std::shared_ptr<NFCTagReaderSession>& session,
                      const std::shared_ptr<NFCTag>& tag, std::size_t capacity) {
  std::optional<NFCNDEFPayload> record;
  if (urlToWrite) record = NFCNDEFPayload::wellKnownTypeURIPayload(*urlToWrite);
  // Covers both a missing link and one that cannot be turned into a URI record.
  if (!record) {
    session->invalidate("Invalid URL format");
    return;
  }
  NFCNDEFMessage message{{*record}};
  std::size_t length = message.length();
  // Compares the length of the whole message, not of the link alone. An exact fit is allowed: 144
  // bytes go onto a tag of 144, while 145 end with "(145 > 144 bytes)".
  if (capacity < length) {
    session->invalidate("URL too long for this tag (" + std::to_string(length) + " > " +
                        std::to_string(capacity) + " bytes)");
    return;
  }
  tag->writeNDEF(message, [this, alive = std::weak_ptr<Delegate>(delegate_), session](auto error) {
    if (alive.expired()) return;
    if (error) {
      session->invalidate("Write failed. Please try again.");
      return;
    }
    // Set while the session is still open, so the sheet can show the success text before
    // invalidate closes it.
    session->setAlertMessage("✓ Successfully wrote profile to tag");
    RunLoop::main().post([this, alive] {
      // Checked once more, because the writer can be destroyed between the posting and the run.
      if (!alive.expired()) isScanning = false;
    });
    session->invalidate();
  });
}

void NFCWriter::tagReaderSessionDidInvalidate(NFCTagReaderSession&, const NFCReaderError& error) {
  // The error is captured by copy, since the reference ends with this call.
  RunLoop::main().post([this, alive = std::weak_ptr<Delegate>(delegate_), error] {
    if (alive.expired()) return;
    // After a successful write the flag may already be false; setting it again changes nothing.
    isScanning = false;
    switch (error.code) {
      case NFCReaderError::readerTransceiveErrorTagConnectionLost:
        errorMessage = "Tag moved away. Please hold it steady.";
        break;
      case NFCReaderError::readerSessionInvalidationErrorSessionTimeout:
        errorMessage = "Session timed out. Please try again.";
        break;
      // Cancelling is the user's own choice, so errorMessage keeps whatever it held.
      case NFCReaderError::readerSessionInvalidationErrorUserCanceled:
        break;
      // Other codes have no wording of their own here: the number goes to the log and the error's
      // own description becomes the message.
      default:
        std::cerr << "⚠️ NFC Writer error: " << static_cast<int>(error.code) << " - "
                  << error.localizedDescription << "\n";
        errorMessage = error.localizedDescription;
        break;
    }
  });
}

}  // namespace murvi
