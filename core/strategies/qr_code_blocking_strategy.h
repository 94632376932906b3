#pragma once
// "QR Code/Barcode": start by scanning any code; stop with the same code, or one of the profile's
// QR unlock items.

#include "core/strategies/code_stop_blocking_strategy.h"

namespace murvi {

class QRCodeBlockingStrategy final : public CodeStopBlockingStrategy {
 public:
  static constexpr const char* id = "QRCodeBlockingStrategy";
  QRCodeBlockingStrategy();
};

}  // namespace murvi
