#pragma once
// "Temporary Access + NFC": a few short opens allowed; an NFC tag ends the session.

#include "core/strategies/soft_unblock_blocking_strategy.h"

namespace murvi {

class NFCSoftUnblockBlockingStrategy final : public SoftUnblockBlockingStrategy {
 public:
  static constexpr const char* id = "NFCSoftUnblockBlockingStrategy";
  NFCSoftUnblockBlockingStrategy();
};

}  // namespace murvi
