#include "platform/foundation/sqlite_connection_cache.h"

#include "platform/foundation/device_directory.h"

namespace platform::foundation {

SqliteConnectionCache::SqliteConnectionCache(std::string fileName, std::string schema)
    : fileName_(std::move(fileName)), schema_(std::move(schema)) {}

SqliteDatabase& SqliteConnectionCache::openLocked() {
  auto path = DeviceDirectory::system() / fileName_;
  auto& slot = byPath_[path];
  if (!slot) {
    std::filesystem::create_directories(path.parent_path());
    auto db = std::make_unique<SqliteDatabase>(path);
    db->exec(schema_);
    slot = std::move(db);
  }
  return *slot;
}

SqliteDatabase* SqliteConnectionCache::openExistingLocked() {
  auto path = DeviceDirectory::system() / fileName_;
  auto it = byPath_.find(path);
  if (it != byPath_.end() && it->second) return it->second.get();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  return &openLocked();
}

}  // namespace platform::foundation
