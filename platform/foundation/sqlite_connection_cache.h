#pragma once
// One connection per store file for the life of the process, opened on first use with the
// store's schema: every store of the device directory is reached through one of these. A store
// of the device (in its system folder by default) follows the device directory in use, so tests
// that switch devices get their own store; a store at a fixed path is another program's view of
// a file. Calls are serialised: a connection is not shared between threads at the same time. A
// thread may call again from inside a body.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {

class SqliteConnectionCache {
 public:
  // The folder of the device directory a store lives in (DeviceDirectory::system and the like).
  using Folder = std::filesystem::path (*)();

  // `fileName` under `folder` (the system folder when none is given); `schema` runs once on
  // each new connection and must be idempotent (CREATE ... IF NOT EXISTS).
  SqliteConnectionCache(std::string fileName, std::string schema, Folder folder = nullptr);
  // The store at `file`, whatever the device directory in use.
  static SqliteConnectionCache at(std::filesystem::path file, std::string schema);
  SqliteConnectionCache(const SqliteConnectionCache&) = delete;
  SqliteConnectionCache& operator=(const SqliteConnectionCache&) = delete;

  // The file of the device directory in use. It is not opened or created.
  std::filesystem::path path();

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
    return openLocked().transaction(std::forward<F>(body));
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
  struct FixedPath {};
  SqliteConnectionCache(FixedPath, std::filesystem::path file, std::string schema);
  const std::filesystem::path& pathLocked();
  SqliteDatabase& openLocked();
  SqliteDatabase* openExistingLocked();

  std::string fileName_;
  std::string schema_;
  Folder folder_ = nullptr;
  std::recursive_mutex mutex_;
  std::map<std::filesystem::path, std::unique_ptr<SqliteDatabase>> byPath_;
  // The store of the device directory last in use: stores are asked for on every frame, and
  // only a change of directory looks the file up (and creates its folder) again.
  std::string device_;
  std::filesystem::path path_;
  SqliteDatabase* current_ = nullptr;
};

}  // namespace platform::foundation
