/*
 * Binds the shared soft-unblock behaviour to NFC tags under this id.
 */
#include "core/strategies/nfc_soft_unblock_blocking_strategy.h"

namespace murvi {

NFCSoftUnblockBlockingStrategy::NFCSoftUnblockBlockingStrategy()
    : SoftUnblockBlockingStrategy(id, PhysicalUnblockItem::PhysicalUnblockType::nfc) {}

}  // namespace murvi
