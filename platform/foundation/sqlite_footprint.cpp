#include "platform/foundation/sqlite_footprint.h"

#include <sqlite3.h>

namespace platform::foundation {

void useSmallSqliteFootprint() {
  // Ignored: SQLite refuses these once a connection has opened; the defaults then stay.
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  // Nothing here reads SQLite's memory statistics or sets a heap limit, and keeping them takes
  // a global lock and two counter updates around every allocation SQLite makes.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

}  // namespace platform::foundation
