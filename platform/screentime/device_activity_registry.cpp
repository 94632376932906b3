/*
 * Keeps monitored intervals as rows of one SQLite table and turns them into MonitoredActivity
 * values and back. The methods that take an open database let a caller group several steps in one
 * transaction(); the delivery updates open the database themselves, and each is a single
 * statement. Those updates match on name and registration together, so one meant for a replaced
 * row changes nothing. Schedules and events are stored as JSON text, moments as seconds since the
 * reference date.
 */
#include "platform/screentime/device_activity_registry.h"

#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::screentime {

using foundation::Date;
using foundation::DateInterval;
using foundation::Json;
using foundation::SqliteDatabase;

namespace {

foundation::SqliteConnectionCache& registry() {
  // Built on first use and then shared by the whole process. AUTOINCREMENT does not hand out a
  // used seq again, so sorting by seq gives registration order. IF NOT EXISTS leaves an existing
  // table as it is: a column added here does not reach registries already on disk.
  static foundation::SqliteConnectionCache cache("activities.sqlite",
                                                 "CREATE TABLE IF NOT EXISTS activities ("
                                                 " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                 " name TEXT NOT NULL UNIQUE,"
                                                 " registration INTEGER NOT NULL,"
                                                 " schedule TEXT NOT NULL,"
                                                 " events TEXT NOT NULL,"
                                                 " registeredAt REAL NOT NULL,"
                                                 " occurrenceStart REAL,"
                                                 " occurrenceEnd REAL,"
                                                 " startDelivered INTEGER NOT NULL DEFAULT 0)");
  return cache;
}

template <class F>
auto withDatabase(F&& body) {
  return registry().with(std::forward<F>(body));
}

}  // namespace

void DeviceActivityRegistry::transaction(const std::function<void(SqliteDatabase&)>& body) {
  // The transaction belongs to this connection, so body should do its work through the db it is
  // handed.
  withDatabase([&](SqliteDatabase& db) { db.transaction([&] { body(db); }); });
}

std::vector<MonitoredActivity> DeviceActivityRegistry::all() {
  // A device that never monitored anything has no registry, and an extension looking for
  // activities to stop does not make one.
  return registry().read([](SqliteDatabase& db) { return all(db); },
                         std::vector<MonitoredActivity>{});
}

std::vector<MonitoredActivity> DeviceActivityRegistry::all(SqliteDatabase& db) {
  std::vector<MonitoredActivity> out;
  // The columns are read by position below, counting from 0, so this list and those indices must
  // change together.
  auto stmt = db.prepare(
      "SELECT name, registration, schedule, events, registeredAt, occurrenceStart, occurrenceEnd,"
      " startDelivered FROM activities ORDER BY seq");
  while (stmt.step()) {
    MonitoredActivity a;
    a.name = DeviceActivityName(stmt.text(0));
    a.registration = stmt.int64(1);
    auto schedule = foundation::decodeFromString<DeviceActivitySchedule>(stmt.text(2));
    if (!schedule) continue;  // Ignored: a row this build cannot read is not monitored.
    a.schedule = *schedule;
    // Unreadable events do not cost the row, as an unreadable schedule does: it stays monitored
    // with no events.
    a.events = foundation::decodeFromString<DeviceActivityEvents>(stmt.text(3))
                   .value_or(DeviceActivityEvents{});
    a.registeredAt = Date(stmt.real(4));
    // The table holds two moments but DateInterval wants a start and a length: 1000 and 4600
    // become a start of 1000 lasting 3600 seconds.
    if (!stmt.isNull(5) && !stmt.isNull(6)) {
      Date start(stmt.real(5));
      a.occurrence = DateInterval{start, Date(stmt.real(6)).timeIntervalSince(start)};
    }
    a.startDelivered = stmt.int64(7) != 0;
    out.push_back(std::move(a));
  }
  return out;
}

// Deleting first satisfies the UNIQUE name and gives a replaced activity a new seq, which moves it
// to the end of the order. Call it inside transaction(), or a failure between the two statements
// loses the old row.
void DeviceActivityRegistry::insert(SqliteDatabase& db, const MonitoredActivity& a) {
  remove(db, a.name);
  auto stmt = db.prepare(
      "INSERT INTO activities(name, registration, schedule, events, registeredAt, occurrenceStart,"
      " occurrenceEnd, startDelivered) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  stmt.bind(1, a.name.rawValue)
      .bind(2, a.registration)
      .bind(3, Json(a.schedule).dump())
      .bind(4, Json(a.events).dump())
      .bind(5, a.registeredAt.timeIntervalSinceReferenceDate);
  if (a.occurrence) {
    stmt.bind(6, a.occurrence->start.timeIntervalSinceReferenceDate)
        .bind(7, a.occurrence->end().timeIntervalSinceReferenceDate);
  } else {
    stmt.bindNull(6).bindNull(7);
  }
  stmt.bind(8, a.startDelivered ? 1 : 0).run();
}

void DeviceActivityRegistry::remove(SqliteDatabase& db, const DeviceActivityName& name) {
  db.prepare("DELETE FROM activities WHERE name = ?").bind(1, name.rawValue).run();
}

void DeviceActivityRegistry::removeAll(SqliteDatabase& db) { db.exec("DELETE FROM activities"); }

void DeviceActivityRegistry::markStartDelivered(const DeviceActivityName& name,
                                                std::int64_t registration) {
  withDatabase([&](SqliteDatabase& db) {
    // If registration 7 was replaced by 8 while its monitor ran, this matches no row, and 8 still
    // gets its own start reported.
    db.prepare("UPDATE activities SET startDelivered = 1 WHERE name = ? AND registration = ?")
        .bind(1, name.rawValue)
        .bind(2, registration)
        .run();
  });
}

void DeviceActivityRegistry::moveToOccurrence(const DeviceActivityName& name,
                                              std::int64_t registration,
                                              const std::optional<DateInterval>& occurrence) {
  withDatabase([&](SqliteDatabase& db) {
    // The new window and the cleared flag go in with one statement; a flag left at 1 would have
    // the runtime report the new window's end without its start.
    auto stmt = db.prepare(
        "UPDATE activities SET occurrenceStart = ?, occurrenceEnd = ?, startDelivered = 0"
        " WHERE name = ? AND registration = ?");
    if (occurrence) {
      stmt.bind(1, occurrence->start.timeIntervalSinceReferenceDate)
          .bind(2, occurrence->end().timeIntervalSinceReferenceDate);
    } else {
      // With no occurrence the row stays listed, but the runtime finds no boundary in it.
      stmt.bindNull(1).bindNull(2);
    }
    stmt.bind(3, name.rawValue).bind(4, registration).run();
  });
}

// Unlike remove(), which deletes whatever holds the name, this spares a newer registration made
// while the old one was finishing.
void DeviceActivityRegistry::drop(const DeviceActivityName& name, std::int64_t registration) {
  withDatabase([&](SqliteDatabase& db) {
    db.prepare("DELETE FROM activities WHERE name = ? AND registration = ?")
        .bind(1, name.rawValue)
        .bind(2, registration)
        .run();
  });
}

}  // namespace platform::screentime
