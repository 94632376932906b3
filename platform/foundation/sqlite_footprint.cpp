#include "platform/foundation/sqlite_footprint.h"

#include <sqlite3.h>

#include <atomic>

namespace platform::foundation {

namespace {
std::atomic<bool> small{false};
}  // namespace

void useSmallSqliteFootprint() {
  small.store(true, std::memory_order_relaxed);
  // Ignored: SQLite refuses these once a connection has opened; the defaults then stay.
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  // Nothing here reads SQLite's memory statistics or sets a heap limit, and keeping them takes
  // a global lock and two counter updates around every allocation SQLite makes.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  // A one-shot program runs on one thread, so no connection is shared between threads and none
  // needs its own lock, which SQLite takes around every call (800 times in a widget request).
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
}

bool usesSmallSqliteFootprint() { return small.load(std::memory_order_relaxed); }

}  // namespace platform::foundation
