/*
 * Stores reload requests as rows of a SQLite table and hands them back in id order, so a reader
 * can continue from the last id it saw.
 */
#include "platform/widget_reload/widget_reload_log.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::widgets {
using foundation::SqliteDatabase;

namespace {

foundation::SqliteConnectionCache& reloadCache() {
  // The cache sits in a plain function because a static inside the template below would exist once
  // per body type. With a single cache, the appends made inside together use the one that groups
  // them. AUTOINCREMENT never reuses an id, which reading by afterId depends on.
  static foundation::SqliteConnectionCache cache(
      "widgets.sqlite",
      "CREATE TABLE IF NOT EXISTS reload_requests ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, target TEXT NOT NULL, kind TEXT,"
      " requested_at REAL NOT NULL)");
  return cache;
}

template <class F>
auto withReloadDatabase(F&& body) {
  return reloadCache().with(std::forward<F>(body));
}

}  // namespace

const char* targetName(ReloadRequest::Target target) {
  return target == ReloadRequest::Target::control ? "control" : "timeline";
}

void WidgetReloadLog::append(ReloadRequest::Target target, const std::optional<std::string>& kind) {
  auto now = foundation::Clock::now();
  withReloadDatabase([&](SqliteDatabase& db) {
    auto stmt =
        db.prepare("INSERT INTO reload_requests(target, kind, requested_at) VALUES(?, ?, ?)");
    stmt.bind(1, targetName(target));
    if (kind) {
      stmt.bind(2, *kind);
    } else {
      // NULL, not an empty string, marks a request for every kind.
      stmt.bindNull(2);
    }
    stmt.bind(3, now.timeIntervalSinceReferenceDate).run();
  });
}

void WidgetReloadLog::append(ReloadRequest::Target target, const std::vector<std::string>& kinds) {
  reloadCache().together([&] {
    for (const auto& kind : kinds) append(target, kind);
  });
}

std::vector<ReloadRequest> WidgetReloadLog::requests(std::int64_t afterId) {
  return withReloadDatabase([&](SqliteDatabase& db) {
    auto stmt = db.prepare(
        "SELECT id, target, kind, requested_at FROM reload_requests WHERE id > ? ORDER BY id");
    // The comparison is strict: with rows 4, 5 and 6, passing 5 returns only 6. The default of 0
    // returns all rows, as ids start at 1.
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
  });
}

}  // namespace platform::widgets
