#include "platform/foundation/damaged_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;

void run(sqlite3* db, const char* sql) {
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// A program ended in the middle of a write leaves its store with the write's journal beside it,
// which only a connection that may write can roll back. The store is not damaged: the next
// program to open it finds it as it was before that write.
TEST(DamagedStore, AStoreWhoseWriterWasEndedMidWriteIsNotDamaged) {
  ScopedDeviceDirectory device;
  const fs::path store = DeviceDirectory::current() / "system/kvstore.sqlite";
  fs::create_directories(store.parent_path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    run(db, "PRAGMA journal_mode=DELETE");
    run(db, "CREATE TABLE t(v TEXT)");
    run(db,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO t SELECT printf('%0100d', i) FROM n");
    sqlite3_close(db);
  }
  const pid_t writer = ::fork();
  if (writer == 0) {
    // A cache of two pages spills the changed pages into the store while the transaction runs.
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN; UPDATE t SET v = 'changed';", nullptr, nullptr,
                 nullptr);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(fs::exists(store.string() + "-journal")) << "the write left no journal";

  EXPECT_EQ(damagedStore(), std::nullopt);

  SqliteDatabase db(store, SqliteDatabase::Mode::readOnly);
  auto rows = db.prepare("SELECT count(*), sum(v = 'changed') FROM t");
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.text(0), "2000");
  EXPECT_EQ(rows.text(1), "0");
}

// A file that is no database stays damaged, whatever connection looks at it.
TEST(DamagedStore, AFileThatIsNoDatabaseIsNamed) {
  ScopedDeviceDirectory device;
  const fs::path store = DeviceDirectory::current() / "system/widgets.sqlite";
  fs::create_directories(store.parent_path());
  std::FILE* file = std::fopen(store.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(std::string(4096, 'x').c_str(), file);
  std::fclose(file);

  auto reason = damagedStore();
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("system/widgets.sqlite"), std::string::npos) << *reason;
  EXPECT_NE(reason->find("file is not a database"), std::string::npos) << *reason;
}

// Each of the device's stores that a program may meet damaged is named with the reason: a store
// left out would let its failure reach the user as a bare "could not do that".
TEST(DamagedStore, EveryStoreOfTheDeviceIsNamedWhenItIsNoDatabase) {
  for (const char* relative :
       {"containers/group/defaults.sqlite", "containers/app/defaults.sqlite",
        "system/kvstore.sqlite", "system/activities.sqlite", "system/widgets.sqlite",
        "system/notifications.sqlite", "system/background.sqlite", "system/managed-settings.sqlite",
        "system/store.sqlite"}) {
    SCOPED_TRACE(relative);
    ScopedDeviceDirectory device;
    const fs::path store = DeviceDirectory::current() / relative;
    fs::create_directories(store.parent_path());
    const std::string garbage(4096, 'x');
    std::FILE* file = std::fopen(store.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fwrite(garbage.data(), 1, garbage.size(), file);
    std::fclose(file);

    EXPECT_EQ(damagedStore(), "The device's store " + std::string(relative) +
                                  " cannot be read (file is not a database). Nothing was "
                                  "changed in it.");
  }
}

}  // namespace
}  // namespace platform::foundation
