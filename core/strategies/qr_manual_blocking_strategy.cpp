/*
 * Binds the shared manual-start, code-stop behaviour to QR codes.
 */
#include "core/strategies/qr_manual_blocking_strategy.h"

namespace murvi {

QRManualBlockingStrategy::QRManualBlockingStrategy()
    : ManualStartCodeStopStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::qrCode) {}

}  // namespace murvi
