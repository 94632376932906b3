#include "platform/foundation/user_defaults.h"

#include <cstdlib>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::foundation {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS defaults ("
    " key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS defaults_versions ("
    " key TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL)";

// Top-level data values, the large ones (encoded records), are kept as raw blobs; everything
// else as self-describing JSON so the kind survives.
std::optional<DefaultsValue> readRow(const SqliteStatement& stmt) {
  if (stmt.text(0) == "data") return DefaultsValue(stmt.blob(1));
  try {
    return DefaultsValue::fromTaggedJson(Json::parse(stmt.text(1)));
  } catch (const std::exception&) {
    return std::nullopt;  // Ignored: a value this build cannot read is treated as absent.
  }
}
}  // namespace

UserDefaults& UserDefaults::standard() {
  static UserDefaults store(&DeviceDirectory::appContainer);
  return store;
}

UserDefaults& UserDefaults::group() {
  static UserDefaults store(&DeviceDirectory::groupContainer);
  return store;
}

UserDefaults::UserDefaults(fs::path file)
    : connection_(SqliteConnectionCache::at(std::move(file), kSchema)) {}

UserDefaults::UserDefaults(SqliteConnectionCache::Folder container)
    : connection_("defaults.sqlite", kSchema, container) {}

std::optional<DefaultsValue> UserDefaults::object(const std::string& key) {
  return connection_.with([&](SqliteDatabase& db) -> std::optional<DefaultsValue> {
    // Cached: screens read their settings on every frame.
    auto lease = db.cached("SELECT type, value FROM defaults WHERE key = ?");
    auto& stmt = *lease;
    stmt.bind(1, key);
    if (!stmt.step()) return std::nullopt;
    return readRow(stmt);
  });
}

std::int64_t UserDefaults::version(const std::string& key) {
  return connection_.with([&](SqliteDatabase& db) -> std::int64_t {
    auto lease = db.cached("SELECT version FROM defaults_versions WHERE key = ?");
    auto& stmt = *lease;
    stmt.bind(1, key);
    return stmt.step() ? stmt.int64(0) : 0;
  });
}

std::pair<std::optional<DefaultsValue>, std::int64_t> UserDefaults::versionedObject(
    const std::string& key) {
  return connection_.with([&](SqliteDatabase& db) {
    // One statement reads one snapshot of the file, so the stamp belongs to the value beside
    // it.
    auto lease = db.cached(
        "SELECT d.type, d.value, v.version FROM (SELECT ?1 AS key) AS k"
        " LEFT JOIN defaults AS d ON d.key = k.key"
        " LEFT JOIN defaults_versions AS v ON v.key = k.key");
    auto& stmt = *lease;
    stmt.bind(1, key);
    stmt.step();
    std::int64_t version = stmt.isNull(2) ? 0 : stmt.int64(2);
    return std::pair{stmt.isNull(0) ? std::nullopt : readRow(stmt), version};
  });
}

// `body` answers whether it changed the value; one that did not (a remove of a key that is not
// there) leaves the stamp as it was, so the commit writes nothing to the file.
template <class F>
void UserDefaults::write(const std::string& key, F&& body) {
  auto stamped = [&] {
    if (!body()) return false;
    // Random rather than counted: a count would be repeated by the next writer after a
    // rolled-back write, or by a store that replaced this file, and a reader holding that
    // number would take another value for the one it decoded.
    std::int64_t stamp = 0;
    while (stamp == 0) sqlite3_randomness(sizeof stamp, &stamp);
    connection_.with([&](SqliteDatabase& db) {
      db.prepare(
            "INSERT INTO defaults_versions(key, version) VALUES(?, ?) "
            "ON CONFLICT(key) DO UPDATE SET version = excluded.version")
          .bind(1, key)
          .bind(2, stamp)
          .run();
    });
    return true;
  };
  if (connection_.together(stamped)) ++writes_;
}

void UserDefaults::set(const std::string& key, const DefaultsValue& value) {
  const Data* bytes = value.get<Data>();
  std::string text = bytes ? std::string() : value.toTaggedJson().dump();
  write(key, [&] {
    connection_.with([&](SqliteDatabase& db) {
      auto stmt = db.prepare(
          "INSERT INTO defaults(key, type, value) VALUES(?, ?, ?) "
          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
      stmt.bind(1, key).bind(2, value.typeName());
      if (bytes) {
        stmt.bindBlob(3, bytes->data(), bytes->size());
      } else {
        stmt.bind(3, text);
      }
      stmt.run();
    });
    return true;
  });
}

void UserDefaults::removeObject(const std::string& key) {
  write(key, [&] {
    return connection_.with([&](SqliteDatabase& db) {
      db.prepare("DELETE FROM defaults WHERE key = ?").bind(1, key).run();
      return db.changes() > 0;
    });
  });
}

std::uint64_t UserDefaults::changeCount() {
  return connection_.with([&](SqliteDatabase& db) {
    // SQLite's data version moves only for commits made through other connections; this
    // connection's own writes are counted here. The lease resets the statement on every way
    // out: a statement left stepped would keep its read snapshot, and the next call would not
    // see the other connections' commits.
    auto lease = db.cached("PRAGMA data_version");
    lease->step();
    return (static_cast<std::uint64_t>(lease->int64(0)) << 32) + writes_;
  });
}

std::optional<std::string> UserDefaults::string(const std::string& key) {
  auto v = object(key);
  if (!v) return std::nullopt;
  if (auto s = v->get<std::string>()) return *s;
  if (auto i = v->get<std::int64_t>()) return std::to_string(*i);
  if (auto d = v->get<double>()) return Json(*d).dump();
  return std::nullopt;
}

std::int64_t UserDefaults::integer(const std::string& key) {
  auto v = object(key);
  if (!v) return 0;
  if (auto i = v->get<std::int64_t>()) return *i;
  if (auto d = v->get<double>()) return static_cast<std::int64_t>(*d);
  if (auto b = v->get<bool>()) return *b ? 1 : 0;
  if (auto s = v->get<std::string>()) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double UserDefaults::doubleValue(const std::string& key) {
  auto v = object(key);
  if (!v) return 0;
  if (auto d = v->get<double>()) return *d;
  if (auto i = v->get<std::int64_t>()) return static_cast<double>(*i);
  if (auto b = v->get<bool>()) return *b ? 1 : 0;
  if (auto s = v->get<std::string>()) return std::strtod(s->c_str(), nullptr);
  return 0;
}

bool UserDefaults::boolValue(const std::string& key) {
  auto v = object(key);
  if (!v) return false;
  if (auto b = v->get<bool>()) return *b;
  if (auto i = v->get<std::int64_t>()) return *i != 0;
  if (auto d = v->get<double>()) return *d != 0;
  if (auto s = v->get<std::string>()) {
    return *s == "YES" || *s == "yes" || *s == "true" || *s == "TRUE" ||
           std::strtoll(s->c_str(), nullptr, 10) != 0;
  }
  return false;
}

std::optional<Data> UserDefaults::data(const std::string& key) {
  auto v = object(key);
  if (!v) return std::nullopt;
  if (auto d = v->get<Data>()) return *d;
  return std::nullopt;
}

std::optional<Date> UserDefaults::date(const std::string& key) {
  auto v = object(key);
  if (!v) return std::nullopt;
  if (auto d = v->get<Date>()) return *d;
  return std::nullopt;
}

std::map<std::string, DefaultsValue> UserDefaults::dictionaryRepresentation(
    const std::string& keyPrefix) {
  return connection_.with([&](SqliteDatabase& db) {
    std::map<std::string, DefaultsValue> out;
    // The key index is walked from the prefix on; a row's value is read only once its key has
    // matched. instr() compares the prefix as it is, with no character taken as a pattern.
    auto stmt = db.prepare(
        "SELECT type, value, key FROM defaults WHERE key >= ?1 AND instr(key, ?1) = 1 "
        "ORDER BY key");
    stmt.bind(1, keyPrefix);
    while (stmt.step()) {
      if (auto value = readRow(stmt)) out.emplace(stmt.text(2), std::move(*value));
    }
    return out;
  });
}

}  // namespace platform::foundation
