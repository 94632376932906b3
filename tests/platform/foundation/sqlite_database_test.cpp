#include "platform/foundation/sqlite_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;

// The file's inode, or 0 when it does not exist: a file removed and made again gets a new one.
ino_t inode(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

fs::path sideFile(const fs::path& store, const char* suffix) {
  return fs::path(store.string() + suffix);
}

void expectIntact(SqliteDatabase& db) {
  auto check = db.prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
}

std::vector<std::string> values(SqliteDatabase& db) {
  std::vector<std::string> out;
  auto rows = db.prepare("SELECT v FROM t ORDER BY rowid");
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

TEST(SqliteDatabase, TheLastConnectionToCloseKeepsTheSideFilesAndTheNextOpenUsesThem) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "store.sqlite";
  {
    SqliteDatabase db(store);
    db.exec("CREATE TABLE t(v TEXT)");
    db.exec("INSERT INTO t VALUES('first')");
  }
  const ino_t wal = inode(sideFile(store, "-wal"));
  const ino_t shm = inode(sideFile(store, "-shm"));
  ASSERT_NE(wal, 0u) << "the log was removed on close";
  ASSERT_NE(shm, 0u) << "the shared index was removed on close";

  // A later program (here: a later connection, alone on the file) finds what the first left in
  // the log, writes, and leaves the same side files behind.
  {
    SqliteDatabase db(store);
    EXPECT_EQ(values(db), std::vector<std::string>{"first"});
    db.exec("INSERT INTO t VALUES('second')");
  }
  EXPECT_EQ(inode(sideFile(store, "-wal")), wal);
  EXPECT_EQ(inode(sideFile(store, "-shm")), shm);
  EXPECT_FALSE(fs::exists(sideFile(store, "-journal")));

  // A reader that may not write sees both rows too.
  SqliteDatabase reader(store, SqliteDatabase::Mode::readOnly);
  EXPECT_EQ(values(reader), (std::vector<std::string>{"first", "second"}));
}

TEST(SqliteDatabase, RowsLeftInTheLogByOtherProcessesAreReadAfterTheyEnd) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "store.sqlite";
  // A one-shot program that closes its store as it exits, and one that ends without closing it.
  for (bool closes : {true, false}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        auto db = std::make_unique<SqliteDatabase>(store);
        db->exec("CREATE TABLE IF NOT EXISTS t(v TEXT)");
        db->prepare("INSERT INTO t VALUES(?)").bind(1, closes ? "closed" : "ended").run();
        if (closes) db.reset();
        _exit(0);
      } catch (...) {
        _exit(1);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SqliteDatabase db(store);
  EXPECT_EQ(values(db), (std::vector<std::string>{"closed", "ended"}));
  expectIntact(db);
}

TEST(SqliteDatabase, TheLogStaysShortWhenEveryWriteIsAFreshProgramsOnlyWrite) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "store.sqlite";
  const auto log = sideFile(store, "-wal");
  constexpr int kWakes = 300;
  constexpr std::uintmax_t kShortLog = 32 + 100 * (4096 + 24);  // Header and 100 pages.
  ino_t logInode = 0;
  std::uintmax_t longest = 0;
  // Each connection is alone on the file, as a program woken for one callback: it rebuilds the
  // log's index from the file, commits once and closes without folding the log in.
  for (int i = 0; i < kWakes; ++i) {
    SqliteDatabase db(store);
    db.exec("CREATE TABLE IF NOT EXISTS t(v TEXT)");
    db.prepare("INSERT INTO t VALUES(?)").bind(1, std::string(600, 'a' + i % 26)).run();
    if (i == 0) logInode = inode(log);
    longest = std::max(longest, fs::file_size(log));
  }
  EXPECT_LE(longest, kShortLog) << "the log grew with every program that wrote";
  EXPECT_EQ(inode(log), logInode) << "the log was removed and made again";

  SqliteDatabase db(store);
  auto count = db.prepare("SELECT count(*), count(DISTINCT v) FROM t");
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.int64(0), kWakes);
  EXPECT_EQ(count.int64(1), 26);
  expectIntact(db);
}

TEST(SqliteDatabase, AReaderHoldsTheLogLongAndACommitStillWaitsForAnotherWriter) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "store.sqlite";
  const auto log = sideFile(store, "-wal");
  SqliteDatabase writer(store);
  writer.exec("CREATE TABLE t(v TEXT)");
  SqliteDatabase other(store);

  // A read in progress elsewhere: the log cannot be emptied under it, and the commits that
  // reach the checkpoint go on without waiting for it.
  other.exec("BEGIN");
  ASSERT_EQ(values(other).size(), 0u);
  for (int i = 0; i < 200; ++i) writer.exec("INSERT INTO t VALUES('x')");
  const auto held = fs::file_size(log);
  other.exec("COMMIT");
  writer.exec("INSERT INTO t VALUES('x')");
  EXPECT_LT(fs::file_size(log), held) << "the log was not emptied once the reader was gone";

  // After a checkpoint the writer still waits for a lock another connection holds for a while
  // instead of failing at once.
  other.exec("BEGIN IMMEDIATE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.exec("COMMIT");
  });
  EXPECT_NO_THROW(writer.exec("INSERT INTO t VALUES('after')"));
  release.join();
  EXPECT_EQ(values(writer).size(), 202u);
}

TEST(SqliteDatabase, ADatabaseInRollbackModeIsSwitchedToTheLogWhenOpened) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "old.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(
          raw, "PRAGMA journal_mode=DELETE; CREATE TABLE t(v TEXT); INSERT INTO t VALUES('kept')",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(raw);

  SqliteDatabase db(store);
  auto mode = db.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.text(0), "wal");
  EXPECT_EQ(values(db), std::vector<std::string>{"kept"});
}

// Rows of a cached statement's use, from its current step on.
std::vector<std::string> rest(SqliteStatement& rows) {
  std::vector<std::string> out;
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

TEST(SqliteDatabase, ACachedStatementIsPreparedOnceAndEachUseStartsAfresh) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "cached.sqlite";
  SqliteDatabase db(store);
  db.exec("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('a'),('b'),('c')");
  const char* sql = "SELECT v FROM t WHERE v >= ? ORDER BY v";

  SqliteStatement* kept = nullptr;
  {
    auto outer = db.cached(sql);
    kept = &*outer;
    outer->bind(1, "a");
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->text(0), "a");
    // The same query while the first use still reads its rows gets a statement of its own.
    auto inner = db.cached(sql);
    EXPECT_NE(&*inner, kept);
    inner->bind(1, "b");
    EXPECT_EQ(rest(*inner), (std::vector<std::string>{"b", "c"}));
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->text(0), "b");
    // Left in the middle of its rows.
  }
  SqliteDatabase(store).exec("INSERT INTO t VALUES('d')");
  auto next = db.cached(sql);
  EXPECT_EQ(&*next, kept);
  next->bind(1, "c");
  EXPECT_EQ(rest(*next), (std::vector<std::string>{"c", "d"}));
}

TEST(SqliteDatabase, ATransactionInsideAnotherJoinsItAndCommitsOrRollsBackWithIt) {
  ScopedDeviceDirectory device;
  const auto store = device.path() / "store.sqlite";
  SqliteDatabase db(store);
  SqliteDatabase other(store);
  db.exec("CREATE TABLE t(v TEXT)");
  auto insert = [&](const char* v) { db.prepare("INSERT INTO t VALUES(?)").bind(1, v).run(); };

  int inner = db.transaction([&] {
    insert("a");
    int got = db.transaction([&] {
      insert("b");
      return 7;
    });
    EXPECT_TRUE(values(other).empty()) << "the inner body committed on its own";
    return got;
  });
  EXPECT_EQ(inner, 7);
  EXPECT_EQ(values(other), (std::vector<std::string>{"a", "b"}));

  EXPECT_THROW(db.transaction([&] {
    insert("c");
    db.transaction([&] {
      insert("d");
      throw std::runtime_error("abandoned");
    });
  }),
               std::runtime_error);
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(values(other), (std::vector<std::string>{"a", "b"}));
}

TEST(SqliteConnectionCache, AReadOfAStoreNoProgramHasWrittenCreatesNoFile) {
  ScopedDeviceDirectory device;
  SqliteConnectionCache cache("probe.sqlite", "CREATE TABLE IF NOT EXISTS t(v TEXT)");
  auto count = [](SqliteDatabase& db) {
    auto rows = db.prepare("SELECT count(*) FROM t");
    return rows.step() ? rows.int64(0) : std::int64_t{-2};
  };
  EXPECT_EQ(cache.read(count, std::int64_t{-1}), -1);
  EXPECT_FALSE(fs::exists(DeviceDirectory::system() / "probe.sqlite"));

  cache.with([](SqliteDatabase& db) { db.exec("INSERT INTO t VALUES('x')"); });
  EXPECT_EQ(cache.read(count, std::int64_t{-1}), 1);
}

}  // namespace
}  // namespace platform::foundation
