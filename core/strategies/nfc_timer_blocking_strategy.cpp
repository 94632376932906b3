/*
 * Binds the shared timer behaviour to NFC tags under this id.
 */
#include "core/strategies/nfc_timer_blocking_strategy.h"

namespace murvi {

NFCTimerBlockingStrategy::NFCTimerBlockingStrategy()
    : TimerBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::nfc) {}

}  // namespace murvi
