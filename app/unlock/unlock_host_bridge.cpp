/*
 * Outgoing, the listeners set on two shared objects turn their JSON arguments into named service
 * requests; incoming, typed host messages go back into those same objects, with no state kept
 * here.
 */
#include "app/unlock/unlock_host_bridge.h"

#include "app/unlock/nfc_tag_scanner.h"
#include "platform/app/host_message.h"
#include "platform/app/host_protocol.h"
#include "platform/codes/camera_scanner.h"
#include "platform/nfc/nfc_field.h"

namespace murvi {

using namespace platform::app;

void UnlockHostBridge::connect(Send send) {
  NFCTagScanner::install();
  // Each listener keeps its own copy of `send`, so whatever that refers to must outlive the
  // listeners.
  platform::nfc::NFCField::shared().setListener(
      [send](const platform::foundation::Json& arguments) {
        // Calling an empty std::function throws, so without a sender the request is dropped.
        if (send) send(protocol::ServiceRequest{"nfcSession", arguments});
      });
  platform::codes::CameraScanner::shared().setListener(
      [send](const platform::foundation::Json& arguments) {
        if (send) send(protocol::ServiceRequest{"presentScanner", arguments});
      });
}

bool UnlockHostBridge::handle(const HostMessage& message) {
  if (auto tag = message.as<protocol::NfcTag>()) {
    platform::nfc::NFCField::shared().holdTag(tag->identifier, tag->ndef);
    return true;
  }
  if (auto scan = message.as<protocol::Scan>()) {
    platform::codes::CameraScanner::shared().deliver(scan->text);
    return true;
  }
  return false;
}

}  // namespace murvi
