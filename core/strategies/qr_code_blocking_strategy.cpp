/*
 * Binds the shared code-stop behaviour to QR codes under this id.
 */
#include "core/strategies/qr_code_blocking_strategy.h"

namespace murvi {

QRCodeBlockingStrategy::QRCodeBlockingStrategy()
    : CodeStopBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::qrCode) {}

}  // namespace murvi
