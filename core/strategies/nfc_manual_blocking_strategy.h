#pragma once
// "NFC + Manual": start in the app; stop by scanning an NFC tag.

#include "core/strategies/manual_start_code_stop_strategy.h"

namespace murvi {

class NFCManualBlockingStrategy final : public ManualStartCodeStopStrategy {
 public:
  static constexpr const char* id = "NFCManualBlockingStrategy";
  NFCManualBlockingStrategy();
};

}  // namespace murvi
