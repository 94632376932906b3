#pragma once
// Joins the unlock screens to the device host: installs the NFC reader the strategies use,
// forwards reader sessions and the camera panel to the host as service requests, and hands the
// host's "nfc" and "scan" messages to the NFC field and the camera. The app shell calls
// `connect` once at launch and passes every host message to `handle`.

#include <functional>

namespace platform::app {
struct HostMessage;
namespace protocol {
struct ServiceRequest;
}  // namespace protocol
}  // namespace platform::app

namespace murvi {

class UnlockHostBridge {
 public:
  using Send = std::function<void(const platform::app::protocol::ServiceRequest&)>;

  // "nfcSession" requests for reader sessions, "presentScanner" for the camera panel.
  static void connect(Send send);
  // True when the message was an "nfc" or "scan" message (whether or not anything was
  // listening for it).
  static bool handle(const platform::app::HostMessage& message);
};

}  // namespace murvi
