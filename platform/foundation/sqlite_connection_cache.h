#pragma once
// One connection per store file of the device's system folder for the life of the process,
// opened on first use with the store's schema. The file follows the device directory in use,
// so tests that switch devices get their own store. Calls are serialised: a connection is not
// shared between threads at the same time.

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

 private:
  SqliteDatabase& openLocked();

  std::string fileName_;
  std::string schema_;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::unique_ptr<SqliteDatabase>> byPath_;
};

}  // namespace platform::foundation
