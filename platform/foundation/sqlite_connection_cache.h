#pragma once
// One connection per store file of the device's system folder for the life of the process,
// opened on first use with the store's schema. The file follows the device directory in use,
// so tests that switch devices get their own store. Calls are serialised: a connection is not
// shared between threads at the same time. A thread may call again from inside a body.
//
// Several stores may name one file: they then share its one connection, its lock and its
// transaction, and a program that uses all of them opens the file, and rebuilds the index of
// its log, once instead of once per store.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {

// Where earlier builds kept some of a store's tables: a file of their own in the same folder.
// The first program that opens the store moves their rows over, so a device folder made by an
// earlier build keeps its state, and removes the old file once every table of it has moved.
struct FormerStoreFile {
  std::string fileName;
  std::vector<std::string> tables;
};

class SqliteConnectionCache {
 public:
  // `fileName` under the system folder; `schema` runs once on each new connection and must be
  // idempotent (CREATE ... IF NOT EXISTS).
  SqliteConnectionCache(std::string fileName, std::string schema,
                        std::optional<FormerStoreFile> former = std::nullopt);
  SqliteConnectionCache(const SqliteConnectionCache&) = delete;
  SqliteConnectionCache& operator=(const SqliteConnectionCache&) = delete;

  template <class F>
  auto with(F&& body) {
    Connection& connection = current();
    std::lock_guard lock(connection.mutex);
    return body(openLocked(connection));
  }

  // Runs `body` (which takes no argument) in one transaction on the store: what it writes
  // through `with` commits together when it returns, one write of the file instead of one per
  // statement, and is rolled back when it throws. Other threads wait until it ends; a call
  // from inside `body`, through this store or another of the same file, joins the transaction
  // already open.
  template <class F>
  auto together(F&& body) {
    Connection& connection = current();
    std::lock_guard lock(connection.mutex);
    SqliteDatabase& db = openLocked(connection);
    if (connection.inTransaction) return body();
    connection.inTransaction = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{connection.inTransaction};
    return db.transaction(std::forward<F>(body));
  }

  // Like `with`, for a body that only reads. A store no program has written yet holds nothing:
  // while its file does not exist, `absent` is the answer and no file is created, so a program
  // that only looks does not leave an empty store behind or pay for making one.
  template <class T, class F>
  T read(F&& body, T absent) {
    Connection& connection = current();
    std::lock_guard lock(connection.mutex);
    SqliteDatabase* db = openExistingLocked(connection);
    if (!db) return absent;
    return body(*db);
  }

 private:
  // The one connection of a file, shared by every store that names it.
  struct Connection {
    std::filesystem::path path;
    std::recursive_mutex mutex;
    bool inTransaction = false;
    std::unique_ptr<SqliteDatabase> db;
    // The stores whose schema has run on `db`.
    std::vector<const SqliteConnectionCache*> prepared;
  };

  Connection& current();
  SqliteDatabase& openLocked(Connection& connection);
  SqliteDatabase* openExistingLocked(Connection& connection);
  void moveFormerFile(SqliteDatabase& db, const std::filesystem::path& folder);

  std::string fileName_;
  std::string schema_;
  std::optional<FormerStoreFile> former_;
};

}  // namespace platform::foundation
