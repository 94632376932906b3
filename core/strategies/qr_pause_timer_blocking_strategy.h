#pragma once
// "QR/Barcode + Pause Timer": a QR code or barcode pauses the session; a code during the pause ends
// it.

#include "core/strategies/pause_timer_blocking_strategy.h"

namespace murvi {

class QRPauseTimerBlockingStrategy final : public PauseTimerBlockingStrategy {
 public:
  static constexpr const char* id = "QRPauseTimerBlockingStrategy";
  QRPauseTimerBlockingStrategy();
};

}  // namespace murvi
