// One line of the host protocol as either side reads it from the other's pipe: the envelope,
// every typed message, and the interface input the main program hands to its window.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/host_message.h"
#include "platform/app/host_protocol.h"
#include "platform/ui/input_message.h"

namespace {

namespace protocol = platform::app::protocol;

template <class... M>
void decodeAll(const platform::app::HostMessage& message) {
  ((void)message.as<M>(), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto message = platform::app::HostMessage::parse(line);
  if (!message) return 0;
  decodeAll<protocol::Launch, protocol::ScenePhase, protocol::OpenURL, protocol::UserActivity,
            protocol::QuickAction, protocol::UIInput, protocol::NfcTag, protocol::Scan,
            protocol::Intent, protocol::ShortcutsQuery, protocol::BackgroundTask,
            protocol::NotificationResponse, protocol::Storefront, protocol::Appearance,
            protocol::Tick, protocol::Ping, protocol::Frame, protocol::IntentResult,
            protocol::Shortcuts, protocol::Pong, protocol::ServiceRequest>(*message);
  if (auto input = message->as<protocol::UIInput>()) {
    // As the main program does: an input that does not decode is dropped with a message.
    try {
      platform::ui::InputMessage event;
      from_json(input->input, event);
    } catch (const std::exception&) {
    }
  }
  try {
    (void)platform::app::HostMessage::parse(message->toLine());
  } catch (const std::exception&) {
    // Ignored: toLine refuses values JSON cannot hold, by its contract.
  }
  return 0;
}
