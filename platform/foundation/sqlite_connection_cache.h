#pragma once
// One connection per store file of the device's system folder for the life of the process,
// opened on first use with the store's schema. The file follows the device directory in use,
// so tests that switch devices get their own store. Calls are serialised: a connection is not
// shared between threads at the same time. A thread may call again from inside a body.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {

class SqliteConnectionCache {
 public:
  // `fileName` under the system folder; `schema` runs once on each new connection and must be
  // idempotent (CREATE ... IF NOT EXISTS).
  SqliteConnectionCache(std::string fileName, std::string schema);
  SqliteConnectionCache(const SqliteConnectionCache&) = delete;
  SqliteConnectionCache& operator=(const SqliteConnectionCache&) = delete;

  template <class F>
  auto with(F&& body) {
    std::lock_guard lock(mutex_);
    return body(openLocked());
  }

  // Runs `body` (which takes no argument) in one transaction on the store: what it writes
  // through `with` commits together when it returns, one write of the file instead of one per
  // statement, and is rolled back when it throws. Other threads wait until it ends; a call
  // from inside `body` joins the transaction already open.
  template <class F>
  auto together(F&& body) {
    std::lock_guard lock(mutex_);
    SqliteDatabase& db = openLocked();
    if (inTransaction_) return body();
    inTransaction_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inTransaction_};
    return db.transaction(std::forward<F>(body));
  }

  // Like `with`, for a body that only reads. A store no program has written yet holds nothing:
  // while its file does not exist, `absent` is the answer and no file is created, so a program
  // that only looks does not leave an empty store behind or pay for making one.
  template <class T, class F>
  T read(F&& body, T absent) {
    std::lock_guard lock(mutex_);
    SqliteDatabase* db = openExistingLocked();
    if (!db) return absent;
    return body(*db);
  }

 private:
  SqliteDatabase& openLocked();
  SqliteDatabase* openExistingLocked();

  std::string fileName_;
  std::string schema_;
  std::recursive_mutex mutex_;
  bool inTransaction_ = false;
  std::map<std::filesystem::path, std::unique_ptr<SqliteDatabase>> byPath_;
};

}  // namespace platform::foundation
