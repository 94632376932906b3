/*
 * Stores widget reload requests as rows of a table in widgets.sqlite and reads them back in id
 * order. Writing and reading both take the one mutex, then get the connection for the current
 * device directory, opened on first use, and hold the lock until their statement is done. A reader
 * passes the last id it has seen to get just the rows added since.
 */
#include "platform/widgets/widget_reload_log.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::widgets {
namespace fs = std::filesystem;
using foundation::SqliteDatabase;

namespace {

// One connection per file for the life of the process; the file follows the device directory
// in use, so tests that switch devices get their own log.
struct Connections {
  std::mutex mutex;
  std::map<fs::path, std::unique_ptr<SqliteDatabase>> byPath;
};
Connections& connections() {
  static Connections c;
  return c;
}

// The caller must hold `c.mutex`. The path is worked out on each call, so a switch of device
// directory opens another connection while the earlier ones stay in the map.
SqliteDatabase& openLocked(Connections& c) {
  fs::path path = foundation::DeviceDirectory::system() / "widgets.sqlite";
  auto& slot = c.byPath[path];
  if (!slot) {
    fs::create_directories(path.parent_path());
    auto db = std::make_unique<SqliteDatabase>(path);
    db->exec(
        "CREATE TABLE IF NOT EXISTS reload_requests ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, target TEXT NOT NULL, kind TEXT,"
        " requested_at REAL NOT NULL)");
    // Stored once the table exists: if opening or creating throws, the slot stays null and the
    // next call tries again.
    slot = std::move(db);
  }
  return *slot;
}

}  // namespace

const char* targetName(ReloadRequest::Target target) {
  return target == ReloadRequest::Target::control ? "control" : "timeline";
}

void WidgetReloadLog::append(ReloadRequest::Target target, const std::optional<std::string>& kind) {
  // Read before waiting for the lock, so two threads may store times in the opposite order to
  // their ids.
  auto now = foundation::Clock::now();
  auto& c = connections();
  std::lock_guard lock(c.mutex);
  auto stmt = openLocked(c).prepare(
      "INSERT INTO reload_requests(target, kind, requested_at) VALUES(?, ?, ?)");
  stmt.bind(1, targetName(target));
  if (kind) {
    stmt.bind(2, *kind);
  } else {
    // NULL keeps a request without a kind distinct from one whose kind is an empty string.
    stmt.bindNull(2);
  }
  stmt.bind(3, now.timeIntervalSinceReferenceDate).run();
}

std::vector<ReloadRequest> WidgetReloadLog::requests(std::int64_t afterId) {
  auto& c = connections();
  std::lock_guard lock(c.mutex);
  auto stmt = openLocked(c).prepare(
      "SELECT id, target, kind, requested_at FROM reload_requests WHERE id > ? ORDER BY id");
  // Strictly greater: after id 5 come 6, 7 and so on.
  stmt.bind(1, afterId);
  std::vector<ReloadRequest> out;
  while (stmt.step()) {
    ReloadRequest r;
    r.id = stmt.int64(0);
    r.target = stmt.text(1) == "control" ? ReloadRequest::Target::control
                                         : ReloadRequest::Target::timeline;
    if (!stmt.isNull(2)) r.kind = stmt.text(2);
    r.requestedAt = foundation::Date(stmt.real(3));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace platform::widgets
