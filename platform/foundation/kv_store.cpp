#include "platform/foundation/kv_store.h"

#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace fs = std::filesystem;

UbiquitousKeyValueStore& UbiquitousKeyValueStore::defaultStore() {
  static std::mutex mutex;
  static std::map<fs::path, std::unique_ptr<UbiquitousKeyValueStore>> stores;
  fs::path file = DeviceDirectory::system() / "kvstore.sqlite";
  std::lock_guard lock(mutex);
  auto& slot = stores[file];
  if (!slot) slot = std::make_unique<UbiquitousKeyValueStore>(file);
  return *slot;
}

UbiquitousKeyValueStore::UbiquitousKeyValueStore(fs::path file) : file_(std::move(file)) {}

SqliteDatabase& UbiquitousKeyValueStore::db() {
  if (!db_) {
    db_ = std::make_unique<SqliteDatabase>(file_);
    db_->exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
  }
  return *db_;
}

void UbiquitousKeyValueStore::setData(const Data& value, const std::string& key) {
  std::lock_guard lock(mutex_);
  db().prepare(
          "INSERT INTO kv(key, value) VALUES(?, ?) "
          "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
      .bind(1, key)
      .bindBlob(2, value.data(), value.size())
      .run();
}

std::optional<Data> UbiquitousKeyValueStore::data(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto stmt = db().prepare("SELECT value FROM kv WHERE key = ?");
  stmt.bind(1, key);
  if (!stmt.step()) return std::nullopt;
  return stmt.blob(0);
}

void UbiquitousKeyValueStore::removeObject(const std::string& key) {
  std::lock_guard lock(mutex_);
  db().prepare("DELETE FROM kv WHERE key = ?").bind(1, key).run();
}

std::map<std::string, Data> UbiquitousKeyValueStore::dictionaryRepresentation() {
  std::lock_guard lock(mutex_);
  std::map<std::string, Data> out;
  auto stmt = db().prepare("SELECT key, value FROM kv");
  while (stmt.step()) out.emplace(stmt.text(0), stmt.blob(1));
  return out;
}

}  // namespace platform::foundation
