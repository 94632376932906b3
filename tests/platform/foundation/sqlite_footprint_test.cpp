// A one-shot program's SQLite set-up takes effect only before the first connection: each case
// runs in a fresh child process, which reports through its exit code what SQLite did.

#include "platform/foundation/sqlite_footprint.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

namespace platform::foundation {
namespace {

// Whether SQLite counted the memory it allocated (1) or not (0).
int sqliteCountedItsMemory(bool smallFootprint) {
  if (smallFootprint) useSmallSqliteFootprint();
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 8;
  if (sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (zeroblob(10000));", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    return 8;
  }
  const int counted = sqlite3_memory_used() > 0 ? 1 : 0;
  sqlite3_close(db);
  return counted;
}

TEST(SqliteFootprint, AOneShotProgramKeepsNoMemoryStatistics) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    bool smallFootprint;
    int counted;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.smallFootprint ? "small footprint" : "SQLite's defaults");
    EXPECT_EXIT(std::exit(sqliteCountedItsMemory(c.smallFootprint)),
                ::testing::ExitedWithCode(c.counted), "");
  }
}

}  // namespace
}  // namespace platform::foundation
