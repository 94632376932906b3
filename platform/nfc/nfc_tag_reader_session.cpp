/*
 * Runs a reader session through its one-way states: created, active, invalidated. Beginning
 * registers it with the shared field and starts a time-out; the field then hands over tags, which
 * the session claims, filters by polling option and reports to its delegate. A tag must be
 * connected here before its NDEF operations succeed. Cancelling and timing out share one closing
 * path, and delegate calls go through the main run loop.
 */
#include "platform/nfc/nfc_tag_reader_session.h"

#include "platform/foundation/json_coding.h"
#include "platform/nfc/nfc_field.h"

namespace platform::nfc {

// One ISO 14443 flag covers three tag kinds, including "other"; the remaining two kinds have a
// flag each.
bool PollingOption::polls(NFCTagKind kind) const {
  switch (kind) {
    case NFCTagKind::iso7816:
    case NFCTagKind::miFare:
    case NFCTagKind::other:
      return iso14443;
    case NFCTagKind::iso15693:
      return iso15693;
    case NFCTagKind::feliCa:
      return iso18092;
  }
  return false;
}

bool NFCTagReaderSession::readingAvailable() { return NFCField::shared().readingAvailable(); }

std::shared_ptr<NFCTagReaderSession> NFCTagReaderSession::make(
    PollingOption pollingOption, std::weak_ptr<NFCTagReaderSessionDelegate> delegate) {
  if (pollingOption.isEmpty()) return nullptr;
  return std::shared_ptr<NFCTagReaderSession>(
      new NFCTagReaderSession(pollingOption, std::move(delegate)));
}

NFCTagReaderSession::NFCTagReaderSession(PollingOption pollingOption,
                                         std::weak_ptr<NFCTagReaderSessionDelegate> delegate)
    : pollingOption_(pollingOption), delegate_(std::move(delegate)) {}

// The text is stored in every state, but the field is told only while the session is active; a
// text set earlier stays available through alertMessage().
void NFCTagReaderSession::setAlertMessage(const std::string& message) {
  alertMessage_ = message;
  if (state_ == State::active) {
    NFCField::shared().notify({{"action", "alert"}, {"alertMessage", alertMessage_}});
  }
}

void NFCTagReaderSession::post(
    std::function<void(NFCTagReaderSessionDelegate&, NFCTagReaderSession&)> call) {
  // The job owns the session, so it survives until the call is made, while the delegate is looked
  // up only when the job runs.
  foundation::RunLoop::main().post([self = shared_from_this(), call = std::move(call)] {
    if (auto delegate = self->delegate_.lock()) call(*delegate, *self);
  });
}

void NFCTagReaderSession::begin() {
  if (state_ != State::created) return;
  if (!readingAvailable()) {
    // Set directly, since end() ignores a session that is not active. The field is neither opened
    // nor notified on this path.
    state_ = State::invalidated;
    auto error = NFCReaderError::make(NFCReaderError::readerErrorUnsupportedFeature);
    post([error](auto& delegate, auto& session) {
      delegate.tagReaderSessionDidInvalidate(session, error);
    });
    return;
  }
  state_ = State::active;
  NFCField::shared().opened(shared_from_this());
  std::weak_ptr<NFCTagReaderSession> weak = shared_from_this();
  timeout_ = foundation::RunLoop::main().after(kTimeoutSeconds, [weak] {
    if (auto self = weak.lock()) {
      // The timer has already fired, so its id is cleared first; otherwise end() would try to
      // cancel it.
      self->timeout_.reset();
      self->end(NFCReaderError::make(NFCReaderError::readerSessionInvalidationErrorSessionTimeout),
                std::nullopt);
    }
  });
  post([](auto& delegate, auto& session) { delegate.tagReaderSessionDidBecomeActive(session); });
}

void NFCTagReaderSession::invalidate() {
  end(NFCReaderError::make(NFCReaderError::readerSessionInvalidationErrorUserCanceled),
      std::nullopt);
}

void NFCTagReaderSession::invalidate(const std::string& errorMessage) {
  end(NFCReaderError::make(NFCReaderError::readerSessionInvalidationErrorUserCanceled),
      errorMessage);
}

void NFCTagReaderSession::end(const NFCReaderError& error,
                              const std::optional<std::string>& message) {
  // Only the first end counts: a second invalidate, or one after the time-out, does nothing, so
  // the delegate hears of one invalidation. Invalidating a session that has not begun also has no
  // effect and leaves it able to begin.
  if (state_ != State::active) return;
  state_ = State::invalidated;
  invalidationMessage_ = message;
  if (timeout_) {
    foundation::RunLoop::main().cancel(*timeout_);
    timeout_.reset();
  }
  foundation::Json arguments{{"action", "end"}, {"alertMessage", alertMessage_}};
  if (message) arguments["errorMessage"] = *message;
  NFCField::shared().notify(arguments);
  // Keep the session alive until the delegate has heard of the end.
  post([error](auto& delegate, auto& session) {
    delegate.tagReaderSessionDidInvalidate(session, error);
  });
  NFCField::shared().closed(*this);
}

void NFCTagReaderSession::detect(const std::vector<std::shared_ptr<NFCTag>>& tags) {
  std::vector<std::shared_ptr<NFCTag>> seen;
  for (const auto& tag : tags) {
    if (!tag || !pollingOption_.polls(tag->kind())) continue;
    // Claims the tag for this session and drops any earlier connection, so a tag detected again
    // must be connected again.
    tag->session_ = weak_from_this();
    tag->connected_ = false;
    seen.push_back(tag);
  }
  if (seen.empty()) return;
  post([seen](auto& delegate, auto& session) {
    // Checked when the job runs, because the session may have ended after the tags were found.
    if (session.isReady()) delegate.tagReaderSessionDidDetect(session, seen);
  });
}

void NFCTagReaderSession::connect(const std::shared_ptr<NFCTag>& tag,
                                  std::function<void(std::optional<NFCReaderError>)> completion) {
  foundation::RunLoop::main().post([self = shared_from_this(), tag,
                                    completion = std::move(completion)] {
    if (!self->isReady()) {
      return completion(
          NFCReaderError::make(NFCReaderError::readerTransceiveErrorSessionInvalidated));
    }
    // Refuses a null tag and one last claimed by another session.
    if (!tag || tag->session_.lock() != self) {
      return completion(NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagNotConnected));
    }
    // The connected flag is set only after the tag has answered, and before the completion, which
    // may therefore start NDEF operations straight away.
    if (auto error = tag->performConnect()) return completion(error);
    tag->connected_ = true;
    completion(std::nullopt);
  });
}

}  // namespace platform::nfc
