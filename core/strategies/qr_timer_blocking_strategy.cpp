/*
 * Binds the shared timer behaviour to QR codes under this id.
 */
#include "core/strategies/qr_timer_blocking_strategy.h"

namespace murvi {

QRTimerBlockingStrategy::QRTimerBlockingStrategy()
    : TimerBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::qrCode) {}

}  // namespace murvi
