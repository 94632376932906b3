/*
 * Reads one tag and hands its identifier, with a link when there is one, to the callbacks of
 * NFCScannerUtil. Session events arrive through a forwarding delegate; a detection then runs
 * connect, for some tag kinds an NDEF read, and deliver, each started from the callback before it.
 * These callbacks can run after the scanner is gone, so they carry a weak pointer to the delegate,
 * which the scanner owns, and stop once it has expired.
 */
#include "app/unlock/nfc_tag_scanner.h"

#include <iostream>

#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/url.h"

namespace murvi {

using namespace platform::nfc;
using platform::foundation::RunLoop;

// The session holds its delegate weakly; this forwarder outlives nothing it points to.
struct NFCTagScanner::Delegate : NFCTagReaderSessionDelegate {
  // Set by the scanner's constructor and cleared by its destructor; while it is null, events are
  // dropped.
  NFCTagScanner* owner = nullptr;
  void tagReaderSessionDidDetect(NFCTagReaderSession& session,
                                 const std::vector<std::shared_ptr<NFCTag>>& tags) override {
    if (owner) owner->tagReaderSessionDidDetect(session, tags);
  }
  void tagReaderSessionDidInvalidate(NFCTagReaderSession& session,
                                     const NFCReaderError& error) override {
    if (owner) owner->tagReaderSessionDidInvalidate(session, error);
  }
};

NFCTagScanner::NFCTagScanner(std::string webHost)
    : webHost_(std::move(webHost)), delegate_(std::make_shared<Delegate>()) {
  delegate_->owner = this;
}

NFCTagScanner::~NFCTagScanner() { delegate_->owner = nullptr; }

void NFCTagScanner::install() {
  // Each call of the factory builds a separate scanner with the default web host.
  NFCScannerUtil::setFactory([] { return std::make_unique<NFCTagScanner>(); });
}

void NFCTagScanner::scan(const std::string& profileName) {
  if (!NFCTagReaderSession::readingAvailable()) {
    fail(std::string(kUnavailableMessage));
    return;
  }
  nfcSession = NFCTagReaderSession::make(PollingOption::iso14443And15693(), delegate_);
  // Set before begin, so the reader sheet has its prompt from the start.
  if (nfcSession) nfcSession->setAlertMessage(alertMessage(profileName));
  if (nfcSession) nfcSession->begin();
}

std::optional<std::string> NFCTagScanner::profileLink(const NFCNDEFMessage& message,
                                                      const std::string& webHost) {
  std::optional<std::string> link;
  int kept = 0;
  for (const auto& record : message.records) {
    auto url = record.wellKnownTypeURIPayload();
    if (!url) continue;
    auto components = platform::foundation::URLComponents::parse(url->absoluteString());
    // Records that fail this test are skipped and not counted, so an http link or one to a
    // subdomain does not spoil a good link beside it.
    if (!components || components->host() != webHost || components->scheme != "https") continue;
    ++kept;
    link = components->string();
  }
  // One accepted link next to a foreign one is returned. Two accepted links give none, even when
  // they are equal, because the count is 2.
  return kept == 1 ? link : std::nullopt;
}

void NFCTagScanner::tagReaderSessionDidDetect(NFCTagReaderSession& session,
                                              const std::vector<std::shared_ptr<NFCTag>>& tags) {
  // An empty detection does not end the session, so it can go on looking for a tag.
  if (tags.empty()) return;
  auto tag = tags.front();
  // The callbacks below run later and need the session, so they share its ownership.
  // shared_from_this requires that a shared pointer already owns it.
  auto held = session.shared_from_this();
  session.connect(tag, [this, alive = std::weak_ptr<Delegate>(delegate_), held, tag](auto error) {
    // Must come before any use of a member, because `this` dangles once the delegate has expired.
    if (alive.expired()) return;
    if (error) {
      held->invalidate("Connection error: " + error->localizedDescription);
      return;
    }
    std::string id = hexString(tag->identifier());
    switch (tag->kind()) {
      case NFCTagKind::iso7816:
        // This kind is identified by its identifier alone; no NDEF read is tried.
        deliver(held, id, std::nullopt);
        return;
      case NFCTagKind::iso15693:
      case NFCTagKind::miFare: {
        std::string warning = tag->kind() == NFCTagKind::miFare
                                  ? "⚠️ NDEF read failed (non-critical): "
                                  : "⚠️ ISO15693 NDEF read failed (non-critical): ";
        tag->readNDEF([this, alive, held, id, warning](auto message, auto readError) {
          if (alive.expired()) return;
          // A failed read still counts as a scan: the failure is only logged and the identifier is
          // delivered without a link.
          if (readError) {
            std::cerr << warning << readError->localizedDescription << ". using tag id: " << id
                      << "\n";
            deliver(held, id, std::nullopt);
          } else if (!message) {
            deliver(held, id, std::nullopt);
          } else {
            deliver(held, id, profileLink(*message, webHost_));
          }
        });
        return;
      }
      default:
        held->invalidate("Unsupported tag type");
        return;
    }
  });
}

void NFCTagScanner::deliver(std::shared_ptr<NFCTagReaderSession> session, std::string id,
                            std::optional<std::string> url) {
  // The time is taken before posting, so it does not include the wait for the main run loop.
  NFCResult result{std::move(id), std::move(url), platform::foundation::Date::now()};
  RunLoop::main().post([this, alive = std::weak_ptr<Delegate>(delegate_), session, result] {
    if (alive.expired()) return;
    // The result goes out before the session is ended, so the caller has it before the end of the
    // session is reported. The next line uses the captured session and no member.
    NFCScannerUtil::deliver(result);
    session->invalidate();
  });
}

void NFCTagScanner::tagReaderSessionDidInvalidate(NFCTagReaderSession&,
                                                  const NFCReaderError& error) {
  // Copies the text, because the error reference is only good during this call.
  RunLoop::main().post(
      [this, alive = std::weak_ptr<Delegate>(delegate_), text = error.localizedDescription] {
        if (!alive.expired()) fail(text);
      });
}

}  // namespace murvi
