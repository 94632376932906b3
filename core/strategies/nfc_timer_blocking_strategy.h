#pragma once
// "NFC + Timer": a session of a chosen length; an NFC tag stops it early.

#include "core/strategies/timer_blocking_strategy.h"

namespace murvi {

class NFCTimerBlockingStrategy final : public TimerBlockingStrategy {
 public:
  static constexpr const char* id = "NFCTimerBlockingStrategy";
  NFCTimerBlockingStrategy();
};

}  // namespace murvi
