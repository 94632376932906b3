/*
 * Binds the shared soft-unblock behaviour to QR codes under this id.
 */
#include "core/strategies/qr_soft_unblock_blocking_strategy.h"

namespace murvi {

QRSoftUnblockBlockingStrategy::QRSoftUnblockBlockingStrategy()
    : SoftUnblockBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::qrCode) {}

}  // namespace murvi
