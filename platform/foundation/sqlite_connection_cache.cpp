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

}  // namespace platform::foundation
