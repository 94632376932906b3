#pragma once
// The system's purchase confirmation sheet as the device keeps it (system/purchase_sheet.json):
// the product the app asked to buy and, once given, the user's answer. The app puts it up and
// waits for the answer; the host shows it and records the answer (or answers it as the device
// is set to, where no one is there to ask). One sheet at a time, as on the phone: a new one
// takes the place of one still showing, which then counts as cancelled.

#include <cstdint>
#include <optional>

#include "platform/store/product.h"

namespace platform::store {

class PurchaseSheet {
 public:
  static constexpr const char* kFileName = "purchase_sheet.json";

  // The app's side. Puts up the sheet for `product`; the number names this sheet. Throws
  // foundation::DeviceFileReadError, putting up nothing, where the kept sheet does not read.
  static std::uint64_t show(const Product& product);
  // The answer to sheet `id`: absent while it waits, true when the user confirmed, false when
  // they cancelled or the sheet is gone (replaced, or unreadable).
  static std::optional<bool> answerTo(std::uint64_t id);

  // The host's side. The product of the sheet that waits for an answer.
  static std::optional<Product> showing();
  // Records the user's answer to the sheet showing; false when none waits.
  static bool answer(bool confirmed);
  // What the device answers where no one is there to ask: it buys, unless the store is set to
  // have the user cancel the next purchase.
  static bool presetAnswer();
};

}  // namespace platform::store
