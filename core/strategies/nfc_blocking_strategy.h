#pragma once
// "NFC Tags": start by scanning any NFC tag; stop with the same tag, or one of the profile's NFC
// unlock items.

#include "core/strategies/code_stop_blocking_strategy.h"

namespace murvi {

class NFCBlockingStrategy final : public CodeStopBlockingStrategy {
 public:
  static constexpr const char* id = "NFCBlockingStrategy";
  NFCBlockingStrategy();
};

}  // namespace murvi
