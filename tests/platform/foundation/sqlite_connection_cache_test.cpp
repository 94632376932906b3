#include "platform/foundation/sqlite_connection_cache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;

std::int64_t count(SqliteDatabase& db, const std::string& sql) {
  auto stmt = db.prepare(sql);
  return stmt.step() ? stmt.int64(0) : -1;
}

std::vector<std::string> column(SqliteDatabase& db, const std::string& sql) {
  std::vector<std::string> out;
  auto rows = db.prepare(sql);
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

// A store file as an earlier build left it: tables of its own, written and closed.
void makeFormerFile(const fs::path& file, const std::vector<std::string>& statements) {
  SqliteDatabase db(file);
  for (const auto& sql : statements) db.exec(sql);
}

TEST(SqliteConnectionCache, AReadOfAStoreNoProgramHasWrittenCreatesNoFile) {
  ScopedDeviceDirectory device;
  SqliteConnectionCache cache("probe.sqlite", "CREATE TABLE IF NOT EXISTS t(v TEXT)");
  auto rows = [](SqliteDatabase& db) { return count(db, "SELECT count(*) FROM t"); };
  EXPECT_EQ(cache.read(rows, std::int64_t{-1}), -1);
  EXPECT_FALSE(fs::exists(DeviceDirectory::system() / "probe.sqlite"));

  cache.with([](SqliteDatabase& db) { db.exec("INSERT INTO t VALUES('x')"); });
  EXPECT_EQ(cache.read(rows, std::int64_t{-1}), 1);
}

TEST(SqliteConnectionCache, StoresOfOneFileCommitTogetherAndRollBackTogether) {
  ScopedDeviceDirectory device;
  SqliteConnectionCache a("shared.sqlite", "CREATE TABLE IF NOT EXISTS a(v TEXT)");
  SqliteConnectionCache b("shared.sqlite", "CREATE TABLE IF NOT EXISTS b(v TEXT)");
  auto insert = [](SqliteConnectionCache& cache, const char* table, const char* value) {
    cache.with([&](SqliteDatabase& db) {
      db.prepare(std::string("INSERT INTO ") + table + " VALUES(?)").bind(1, value).run();
    });
  };
  b.with([](SqliteDatabase&) {});  // Both tables exist before anything is written.
  // What another program sees: the committed file, through a connection of its own.
  SqliteDatabase other(DeviceDirectory::system() / "shared.sqlite", SqliteDatabase::Mode::readOnly);
  auto seen = [&] {
    return count(other, "SELECT (SELECT count(*) FROM a) * 10 + (SELECT count(*) FROM b)");
  };

  a.together([&] {
    insert(a, "a", "1");
    insert(b, "b", "1");
    // A transaction of the other store, from inside, joins this one.
    b.together([&] { insert(b, "b", "2"); });
    EXPECT_EQ(seen(), 0) << "another program saw part of the transaction";
  });
  EXPECT_EQ(seen(), 12);

  EXPECT_THROW(b.together([&] {
                 insert(a, "a", "2");
                 insert(b, "b", "3");
                 throw std::runtime_error("stop");
               }),
               std::runtime_error);
  EXPECT_EQ(seen(), 12) << "a write of the failed transaction stayed";
}

// The tables of a store that an earlier build kept in a file of their own.
struct FormerFiles : ::testing::Test {
  ScopedDeviceDirectory device;
  fs::path folder = DeviceDirectory::system();
  fs::path former = folder / "former.sqlite";

  FormerFiles() {
    fs::create_directories(folder);
    // Ids 1-3 handed out and 3 deleted; the log table has a column this build no longer has.
    makeFormerFile(former,
                   {"CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT NOT NULL)",
                    "INSERT INTO items(v) VALUES('one'), ('two'), ('three')",
                    "DELETE FROM items WHERE id = 3",
                    "CREATE TABLE log (v TEXT, dropped TEXT)",
                    "INSERT INTO log VALUES('a', 'x'), ('b', 'y')"});
  }
};

TEST_F(FormerFiles, RowsMoveWithTheirIdsAndTheOldFileGoesOnceEveryTableHasMoved) {
  SqliteConnectionCache items("joined.sqlite",
                              "CREATE TABLE IF NOT EXISTS items ("
                              " id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT NOT NULL)",
                              FormerStoreFile{"former.sqlite", {"items"}});
  SqliteConnectionCache log("joined.sqlite", "CREATE TABLE IF NOT EXISTS log (v TEXT)",
                            FormerStoreFile{"former.sqlite", {"log"}});

  // A program that only reads finds the old rows although the joined file did not exist yet.
  auto ids = items.read(
      [](SqliteDatabase& db) { return column(db, "SELECT id || v FROM items ORDER BY id"); },
      std::vector<std::string>{});
  EXPECT_EQ(ids, (std::vector<std::string>{"1one", "2two"}));
  // An id handed out before is not handed out again, even of a row since deleted.
  items.with([](SqliteDatabase& db) { db.exec("INSERT INTO items(v) VALUES('four')"); });
  EXPECT_EQ(items.with([](SqliteDatabase& db) { return count(db, "SELECT max(id) FROM items"); }),
            4);
  // The log has not moved yet: the old file stays for it.
  EXPECT_TRUE(fs::exists(former));

  auto logged = log.with([](SqliteDatabase& db) { return column(db, "SELECT v FROM log"); });
  EXPECT_EQ(logged, (std::vector<std::string>{"a", "b"}));
  for (const char* suffix : {"", "-wal", "-shm"})
    EXPECT_FALSE(fs::exists(former.string() + suffix)) << "left behind: former.sqlite" << suffix;
}

TEST_F(FormerFiles, TwoProgramsMeetingTheOldFileAtOnceMoveItsRowsOnce) {
  // The log has no key, so rows moved twice would show as doubles.
  constexpr int kPrograms = 4;
  std::vector<pid_t> children;
  for (int i = 0; i < kPrograms; ++i) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        SqliteConnectionCache log("joined.sqlite", "CREATE TABLE IF NOT EXISTS log (v TEXT)",
                                  FormerStoreFile{"former.sqlite", {"log"}});
        log.with([](SqliteDatabase& db) { db.exec("INSERT INTO log VALUES('new')"); });
        _exit(0);
      } catch (...) {
        _exit(1);
      }
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SqliteDatabase db(folder / "joined.sqlite");
  EXPECT_EQ(column(db, "SELECT v || count(*) FROM log GROUP BY v ORDER BY v"),
            (std::vector<std::string>{"a1", "b1", "new" + std::to_string(kPrograms)}));
  // The items table of the old file has not moved: the file stays.
  EXPECT_TRUE(fs::exists(former));
}

TEST_F(FormerFiles, AnOldFileThatIsNotADatabaseFailsTheOpenAndIsLeftAsItIs) {
  fs::remove(former.string() + "-wal");
  fs::remove(former.string() + "-shm");
  const std::string garbage = "not a store at all, but long enough to look like a header....";
  {
    std::FILE* f = std::fopen(former.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(garbage.data(), 1, garbage.size(), f);
    std::fclose(f);
  }
  SqliteConnectionCache items("joined.sqlite", "CREATE TABLE IF NOT EXISTS items (v TEXT)",
                              FormerStoreFile{"former.sqlite", {"items"}});
  EXPECT_THROW(items.with([](SqliteDatabase&) {}), SqliteError);
  // Asked again, it fails again rather than going on without the old rows.
  EXPECT_THROW(items.with([](SqliteDatabase&) {}), SqliteError);
  ASSERT_TRUE(fs::exists(former));
  EXPECT_EQ(fs::file_size(former), garbage.size());
}

}  // namespace
}  // namespace platform::foundation
