#pragma once
// "Temporary Access + QR": a few short opens allowed; a QR code or barcode ends the session.

#include "core/strategies/soft_unblock_blocking_strategy.h"

namespace murvi {

class QRSoftUnblockBlockingStrategy final : public SoftUnblockBlockingStrategy {
 public:
  static constexpr const char* id = "QRSoftUnblockBlockingStrategy";
  QRSoftUnblockBlockingStrategy();
};

}  // namespace murvi
