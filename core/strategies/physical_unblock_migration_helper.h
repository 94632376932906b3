#pragma once
// Moves the single NFC tag and QR code identifiers that profiles stored before physical unlock
// items existed into the item list, once. It runs at every launch of the main program while the
// shared container is created, and leaves an already migrated profile alone.

#include "platform/data/model_context.h"

namespace murvi {

class PhysicalUnblockMigrationHelper {
 public:
  // Throws the store's ModelError when the fetch or the save fails (nothing is then published).
  static void migrate(platform::data::ModelContext& context);
};

}  // namespace murvi
