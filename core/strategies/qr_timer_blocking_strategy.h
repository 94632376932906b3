#pragma once
// "QR/Barcode + Timer": a session of a chosen length; a QR code or barcode stops it early.

#include "core/strategies/timer_blocking_strategy.h"

namespace murvi {

class QRTimerBlockingStrategy final : public TimerBlockingStrategy {
 public:
  static constexpr const char* id = "QRTimerBlockingStrategy";
  QRTimerBlockingStrategy();
};

}  // namespace murvi
