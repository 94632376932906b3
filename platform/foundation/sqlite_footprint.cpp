#include "platform/foundation/sqlite_footprint.h"

#include <sqlite3.h>

namespace platform::foundation {

void useSmallSqliteFootprint() {
  // Ignored: SQLite refuses both once a connection has opened; the defaults then stay.
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

}  // namespace platform::foundation
