/*
 * Binds the shared pause-timer behaviour to QR codes under this id.
 */
#include "core/strategies/qr_pause_timer_blocking_strategy.h"

namespace murvi {

QRPauseTimerBlockingStrategy::QRPauseTimerBlockingStrategy()
    : PauseTimerBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::qrCode) {}

}  // namespace murvi
