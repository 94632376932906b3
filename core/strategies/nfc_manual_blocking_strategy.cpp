/*
 * Binds the shared manual-start, code-stop behaviour to NFC tags.
 */
#include "core/strategies/nfc_manual_blocking_strategy.h"

namespace murvi {

NFCManualBlockingStrategy::NFCManualBlockingStrategy()
    : ManualStartCodeStopStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::nfc) {}

}  // namespace murvi
