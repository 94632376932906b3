/*
 * Finds the store's file, then opens it or reuses the connection kept for that path. The Locked
 * functions expect mutex_ to be held. Both ways of opening call pathLocked first, because a
 * changed device directory makes it clear current_, the shortcut past the map.
 */
#include "platform/foundation/sqlite_connection_cache.h"

#include "platform/foundation/device_directory.h"

namespace platform::foundation {

SqliteConnectionCache::SqliteConnectionCache(std::string fileName, std::string schema,
                                             Folder folder)
    : fileName_(std::move(fileName)),
      schema_(std::move(schema)),
      folder_(folder ? folder : &DeviceDirectory::system) {}

SqliteConnectionCache::SqliteConnectionCache(FixedPath, std::filesystem::path file,
                                             std::string schema)
    : schema_(std::move(schema)), path_(std::move(file)) {}

SqliteConnectionCache SqliteConnectionCache::at(std::filesystem::path file, std::string schema) {
  return SqliteConnectionCache(FixedPath{}, std::move(file), std::move(schema));
}

std::filesystem::path SqliteConnectionCache::path() {
  std::lock_guard lock(mutex_);
  return pathLocked();
}

const std::filesystem::path& SqliteConnectionCache::pathLocked() {
  // Only a fixed path leaves folder_ null, so path_ never changes here.
  if (!folder_) return path_;
  auto device = DeviceDirectory::location();
  if (path_.empty() || device.native() != device_) {
    path_ = folder_() / fileName_;
    device_ = device.native();
    // The old connection stays open in byPath_, and switching back finds it again.
    current_ = nullptr;
  }
  return path_;
}

SqliteDatabase& SqliteConnectionCache::openLocked() {
  const auto& path = pathLocked();
  if (current_) return *current_;
  auto& slot = byPath_[path];
  if (!slot) {
    auto db = std::make_unique<SqliteDatabase>(path);
    db->exec(schema_);
    // Stored only after the schema has run: if that throws, the slot stays null and the next call
    // tries again.
    slot = std::move(db);
  }
  current_ = slot.get();
  return *current_;
}

SqliteDatabase* SqliteConnectionCache::openExistingLocked() {
  const auto& path = pathLocked();
  if (current_) return current_;
  if (auto it = byPath_.find(path); it != byPath_.end() && it->second) {
    current_ = it->second.get();
    return current_;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  return &openLocked();
}

}  // namespace platform::foundation
