/*
 * Binds the shared pause-timer behaviour to NFC tags under this id.
 */
#include "core/strategies/nfc_pause_timer_blocking_strategy.h"

namespace murvi {

NFCPauseTimerBlockingStrategy::NFCPauseTimerBlockingStrategy()
    : PauseTimerBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::nfc) {}

}  // namespace murvi
