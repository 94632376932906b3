#pragma once
// "NFC + Pause Timer": an NFC tag pauses the session; a tag during the pause ends it.

#include "core/strategies/pause_timer_blocking_strategy.h"

namespace murvi {

class NFCPauseTimerBlockingStrategy final : public PauseTimerBlockingStrategy {
 public:
  static constexpr const char* id = "NFCPauseTimerBlockingStrategy";
  NFCPauseTimerBlockingStrategy();
};

}  // namespace murvi
