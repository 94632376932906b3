/*
 * Binds the shared code-stop behaviour to NFC tags under this id.
 */
#include "core/strategies/nfc_blocking_strategy.h"

namespace murvi {

NFCBlockingStrategy::NFCBlockingStrategy()
    : CodeStopBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::nfc) {}

}  // namespace murvi
