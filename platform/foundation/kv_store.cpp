/*
 * Keeps byte values under text keys in one SQLite table, each method running a single statement on
 * the database that the connection cache hands to its callback. No value is held in memory, so a
 * read goes to the table. The two constructors differ in how the connection finds its file.
 */
#include "platform/foundation/kv_store.h"

namespace platform::foundation {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "kvstore.sqlite";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";
}  // namespace

// C++ builds this static once, on the first call, even when several threads arrive together.
UbiquitousKeyValueStore& UbiquitousKeyValueStore::defaultStore() {
  static UbiquitousKeyValueStore store;
  return store;
}

UbiquitousKeyValueStore::UbiquitousKeyValueStore() : connection_(kFileName, kSchema) {}

UbiquitousKeyValueStore::UbiquitousKeyValueStore(fs::path file)
    : connection_(SqliteConnectionCache::at(std::move(file), kSchema)) {}

void UbiquitousKeyValueStore::setData(const Data& value, const std::string& key) {
  connection_.with([&](SqliteDatabase& db) {
    // One statement inserts or overwrites, so a repeated key takes the new value in place.
    db.prepare(
          "INSERT INTO kv(key, value) VALUES(?, ?) "
          "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind(1, key)
        .bindBlob(2, value.data(), value.size())
        .run();
  });
}

std::optional<Data> UbiquitousKeyValueStore::data(const std::string& key) {
  return connection_.with([&](SqliteDatabase& db) -> std::optional<Data> {
    auto stmt = db.prepare("SELECT value FROM kv WHERE key = ?");
    stmt.bind(1, key);
    // The key is the primary key, so one step finds its only row; no row gives nullopt.
    if (!stmt.step()) return std::nullopt;
    return stmt.blob(0);
  });
}

void UbiquitousKeyValueStore::removeObject(const std::string& key) {
  connection_.with(
      [&](SqliteDatabase& db) { db.prepare("DELETE FROM kv WHERE key = ?").bind(1, key).run(); });
}

std::map<std::string, Data> UbiquitousKeyValueStore::dictionaryRepresentation() {
  return connection_.with([&](SqliteDatabase& db) {
    std::map<std::string, Data> out;
    auto stmt = db.prepare("SELECT key, value FROM kv");
    while (stmt.step()) out.emplace(stmt.text(0), stmt.blob(1));
    return out;
  });
}

}  // namespace platform::foundation
