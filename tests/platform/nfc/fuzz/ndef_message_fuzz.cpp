// libFuzzer target for the NDEF parser: any bytes either fail to parse or give a message that
// encodes back to bytes which parse to the same message.
#include <cstdint>
#include <cstdlib>

#include "platform/nfc/nfc_ndef_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::nfc::Data bytes(data, data + size);
  auto message = platform::nfc::NFCNDEFMessage::fromData(bytes);
  if (!message) return 0;
  for (const auto& record : message->records) {
    (void)record.wellKnownTypeURIPayload();
    (void)record.wellKnownTypeTextPayload();
  }
  auto again = platform::nfc::NFCNDEFMessage::fromData(message->data());
  if (!again || *again != *message) std::abort();
  return 0;
}
