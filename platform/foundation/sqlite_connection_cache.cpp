#include "platform/foundation/sqlite_connection_cache.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/foundation/device_directory.h"

namespace platform::foundation {

namespace fs = std::filesystem;

namespace {

bool fileExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A table or column name as an SQL identifier. The names come from this program's own schemas
// and from the store file's own catalogue, never from a user, but are quoted all the same.
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::vector<std::string> columnsOf(SqliteDatabase& db, const char* schema,
                                   const std::string& table) {
  auto stmt = db.prepare("SELECT name FROM pragma_table_info(?1, ?2)");
  stmt.bind(1, table).bind(2, schema);
  std::vector<std::string> names;
  while (stmt.step()) names.push_back(stmt.text(0));
  return names;
}

bool hasTable(SqliteDatabase& db, const char* schema, const std::string& table) {
  auto stmt = db.prepare(std::string("SELECT 1 FROM ") + schema +
                         ".sqlite_master WHERE type = 'table' AND name = ?");
  stmt.bind(1, table);
  return stmt.step();
}

bool isMoved(SqliteDatabase& db, const std::string& file, const std::string& table) {
  auto stmt = db.prepare("SELECT 1 FROM main.moved_tables WHERE file = ? AND name = ?");
  stmt.bind(1, file).bind(2, table);
  return stmt.step();
}

// Rows of `table` in the attached `former` file copied into the same table of the main file,
// with their ids, in the columns both have. A row whose key the main file already holds is
// kept as the main file has it.
void copyRows(SqliteDatabase& db, const std::string& table) {
  auto ours = columnsOf(db, "main", table);
  auto theirs = columnsOf(db, "former", table);
  std::string list;
  for (const auto& column : ours) {
    if (std::find(theirs.begin(), theirs.end(), column) == theirs.end()) continue;
    if (!list.empty()) list += ", ";
    list += quoted(column);
  }
  if (list.empty()) return;
  db.exec("INSERT OR IGNORE INTO main." + quoted(table) + " (" + list + ") SELECT " + list +
          " FROM former." + quoted(table) + " ORDER BY rowid");
}

// An AUTOINCREMENT table never hands out an id it handed out before, even of a row since
// deleted: the main file's counter goes at least as far as the former file's.
void carrySequence(SqliteDatabase& db, const std::string& table) {
  if (!hasTable(db, "former", "sqlite_sequence") || !hasTable(db, "main", "sqlite_sequence"))
    return;
  auto theirs = db.prepare("SELECT seq FROM former.sqlite_sequence WHERE name = ?");
  theirs.bind(1, table);
  if (!theirs.step()) return;
  const std::int64_t seq = theirs.int64(0);
  auto ours = db.prepare("SELECT seq FROM main.sqlite_sequence WHERE name = ?");
  ours.bind(1, table);
  if (!ours.step()) {
    db.prepare("INSERT INTO main.sqlite_sequence(name, seq) VALUES(?, ?)")
        .bind(1, table)
        .bind(2, seq)
        .run();
  } else if (ours.int64(0) < seq) {
    db.prepare("UPDATE main.sqlite_sequence SET seq = ? WHERE name = ?")
        .bind(1, seq)
        .bind(2, table)
        .run();
  }
}

}  // namespace

SqliteConnectionCache::SqliteConnectionCache(std::string fileName, std::string schema,
                                             std::optional<FormerStoreFile> former)
    : fileName_(std::move(fileName)), schema_(std::move(schema)), former_(std::move(former)) {}

SqliteConnectionCache::Connection& SqliteConnectionCache::current() {
  // Never destroyed: a store may still be used while other static objects are torn down at
  // exit, and the connections close with the process.
  static auto* mutex = new std::mutex;
  static auto* connections = new std::map<fs::path, std::unique_ptr<Connection>>;
  auto path = DeviceDirectory::system() / fileName_;
  std::lock_guard lock(*mutex);
  auto& slot = (*connections)[path];
  if (!slot) {
    slot = std::make_unique<Connection>();
    slot->path = std::move(path);
  }
  return *slot;
}

SqliteDatabase& SqliteConnectionCache::openLocked(Connection& connection) {
  if (!connection.db) {
    fs::create_directories(connection.path.parent_path());
    connection.db = std::make_unique<SqliteDatabase>(connection.path);
  }
  auto& prepared = connection.prepared;
  if (std::find(prepared.begin(), prepared.end(), this) == prepared.end()) {
    connection.db->exec(schema_);
    // Rows are moved in a transaction of their own: a first use from inside another store's
    // transaction leaves that to the next call.
    if (sqlite3_get_autocommit(connection.db->handle())) {
      moveFormerFile(*connection.db, connection.path.parent_path());
      prepared.push_back(this);
    }
  }
  return *connection.db;
}

SqliteDatabase* SqliteConnectionCache::openExistingLocked(Connection& connection) {
  if (connection.db || fileExists(connection.path) ||
      (former_ && fileExists(connection.path.parent_path() / former_->fileName))) {
    return &openLocked(connection);
  }
  return nullptr;
}

void SqliteConnectionCache::moveFormerFile(SqliteDatabase& db, const fs::path& folder) {
  if (!former_) return;
  const auto& file = former_->fileName;
  const fs::path old = folder / file;
  if (!fileExists(old)) return;
  // The old file stays while a table of it has not moved yet (one that another store of this
  // file takes over, in a program that has not opened that store yet).
  if (hasTable(db, "main", "moved_tables") &&
      std::all_of(former_->tables.begin(), former_->tables.end(),
                  [&](const std::string& table) { return isMoved(db, file, table); })) {
    return;
  }

  db.prepare("ATTACH ? AS former").bind(1, old.string()).run();
  struct Detach {
    SqliteDatabase& db;
    bool done = false;
    void now() {
      if (done) return;
      done = true;
      // Ignored: a file left attached is only one more open file of this connection.
      sqlite3_exec(db.handle(), "DETACH former", nullptr, nullptr, nullptr);
    }
    ~Detach() { now(); }
  } detach{db};

  // One write transaction: two programs that meet an old file at the same moment move its
  // rows once, and a program that stops half-way has moved nothing.
  const bool everyTableMoved = db.transaction([&] {
    db.exec(
        "CREATE TABLE IF NOT EXISTS moved_tables ("
        " file TEXT NOT NULL, name TEXT NOT NULL, PRIMARY KEY (file, name))");
    for (const auto& table : former_->tables) {
      if (isMoved(db, file, table)) continue;
      if (hasTable(db, "former", table)) {
        copyRows(db, table);
        carrySequence(db, table);
      }
      db.prepare("INSERT INTO main.moved_tables(file, name) VALUES(?, ?)")
          .bind(1, file)
          .bind(2, table)
          .run();
    }
    auto left = db.prepare(
        "SELECT count(*) FROM former.sqlite_master WHERE type = 'table'"
        " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
        " AND name NOT IN (SELECT name FROM main.moved_tables WHERE file = ?)");
    left.bind(1, file);
    return left.step() && left.int64(0) == 0;
  });
  detach.now();
  if (!everyTableMoved) return;
  // Ignored: an old file that cannot be removed is left behind; its rows are already here and
  // marked as moved, so they are never taken twice.
  std::error_code ec;
  fs::remove(old.string() + "-wal", ec);
  fs::remove(old.string() + "-shm", ec);
  fs::remove(old, ec);
}

}  // namespace platform::foundation
