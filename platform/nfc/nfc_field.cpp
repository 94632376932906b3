/*
 * Connects the host's actions on the NFC field with the open reader sessions. Sessions report here
 * when they open and close, and the last one in the list receives the tags and the cancel.
 * Messages for the host go out through one optional listener.
 */
#include "platform/nfc/nfc_field.h"

#include <algorithm>

#include "platform/foundation/json_coding.h"
#include "platform/nfc/nfc_tag_reader_session.h"
#include "platform/nfc/virtual_nfc_tag.h"
#include "platform/nfc/virtual_tag.h"

namespace platform::nfc {

NFCField& NFCField::shared() {
  static NFCField field;
  return field;
}

std::shared_ptr<NFCTagReaderSession> NFCField::currentSession() const {
  return open_.empty() ? nullptr : open_.back();
}

// One polled tag is enough: the session is then handed the whole list.
bool NFCField::hold(const std::vector<std::shared_ptr<NFCTag>>& tags) {
  auto session = currentSession();
  if (!session) return false;
  bool polled = std::any_of(tags.begin(), tags.end(), [&](const auto& tag) {
    return tag && session->pollingOption().polls(tag->kind());
  });
  if (polled) session->detect(tags);
  return polled;
}

// The tag is saved before `hold`, so it exists afterwards even if no session is open and the
// answer is false.
bool NFCField::holdTag(const std::string& identifierHex, const Data& ndef) {
  auto identifier = dataFromHex(identifierHex);
  if (!identifier || identifier->empty()) return false;
  auto stored = VirtualTagStore::load(identifierHex);
  if (!stored) {
    VirtualTag tag;
    tag.identifier = *identifier;
    tag.kind = NFCTagKind::miFare;
    // The capacity grows beyond the default when needed, so that `ndef` fits.
    tag.capacity = std::max(VirtualTag::defaultCapacity(tag.kind), ndef.size());
    tag.ndef = ndef;
    VirtualTagStore::save(tag);
    stored = tag;
  }
  return hold({std::make_shared<VirtualNFCTag>(*stored)});
}

void NFCField::cancel() {
  // This shared_ptr keeps the session alive through `end`, even if its entry leaves the list
  // meanwhile.
  if (auto session = currentSession()) {
    session->end(NFCReaderError::make(NFCReaderError::readerSessionInvalidationErrorUserCanceled),
                 std::nullopt);
  }
}

void NFCField::reset() {
  open_.clear();
  listener_ = nullptr;
  readingAvailable_ = true;
}

void NFCField::opened(const std::shared_ptr<NFCTagReaderSession>& session) {
  // Added before notifying, so a listener already finds it as the current session.
  open_.push_back(session);
  notify({{"action", "begin"}, {"alertMessage", session->alertMessage()}});
}

void NFCField::closed(const NFCTagReaderSession& session) {
  std::erase_if(open_, [&](const auto& s) { return s.get() == &session; });
}

void NFCField::notify(const foundation::Json& arguments) const {
  if (listener_) listener_(arguments);
}

}  // namespace platform::nfc
