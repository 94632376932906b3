// A one-shot program's SQLite set-up takes effect only before the first connection: each case
// runs in a fresh child process, which reports through its exit code what SQLite did.

#include "platform/foundation/sqlite_footprint.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {
namespace {

// What SQLite did, as bits: it counted the memory it allocated (1), a connection has a lock of
// its own (2), a store's connection has one (4).
int whatSqliteDid(bool smallFootprint) {
  if (smallFootprint) useSmallSqliteFootprint();
  ScopedDeviceDirectory device;
  int did = 0;
  try {
    SqliteDatabase store(DeviceDirectory::file("footprint.sqlite"));
    did |= sqlite3_db_mutex(store.handle()) ? 4 : 0;
  } catch (const SqliteError&) {
    return 8;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 8;
  if (sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (zeroblob(10000));", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    return 8;
  }
  did |= (sqlite3_memory_used() > 0 ? 1 : 0) | (sqlite3_db_mutex(db) ? 2 : 0);
  sqlite3_close(db);
  return did;
}

TEST(SqliteFootprint, AOneShotProgramKeepsNoMemoryStatisticsAndNoLockPerConnection) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    bool smallFootprint;
    int did;
  };
  for (const Case& c : {Case{false, 1 | 2 | 4}, Case{true, 0}}) {
    SCOPED_TRACE(c.smallFootprint ? "small footprint" : "SQLite's defaults");
    EXPECT_EXIT(std::exit(whatSqliteDid(c.smallFootprint)), ::testing::ExitedWithCode(c.did), "");
  }
}

}  // namespace
}  // namespace platform::foundation
