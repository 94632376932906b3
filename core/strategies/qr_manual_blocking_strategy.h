#pragma once
// "QR/Barcode + Manual": start in the app; stop by scanning a QR code or barcode.

#include "core/strategies/manual_start_code_stop_strategy.h"

namespace murvi {

class QRManualBlockingStrategy final : public ManualStartCodeStopStrategy {
 public:
  static constexpr const char* id = "QRManualBlockingStrategy";
  QRManualBlockingStrategy();
};

}  // namespace murvi
