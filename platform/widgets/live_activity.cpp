/*
 * Keeps Live Activities as SQLite rows and moves them through their states. A request inserts an
 * active row and returns its id, which the later calls use to find it; updating and ending touch a
 * row only while it is active, and dismissing works on an ended one as well. Rows are not deleted
 * here: the list leaves out those dismissed or past their dismissal date, while the lookup by id
 * still finds them. Only a new request checks whether the user has activities enabled.
 */
#include "platform/widgets/live_activity.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/sqlite_connection_cache.h"
#include "platform/foundation/uuid.h"

namespace platform::widgets {
using foundation::Date;
using foundation::Json;
using foundation::SqliteDatabase;
using foundation::SqliteStatement;

namespace {

// The activities share widgets.sqlite with the reload log, each with its own connection.
template <class F>
auto withDatabase(F&& body) {
  // Ids are random, so seq is what keeps the order of the requests. Dates are stored as seconds
  // since the reference date, and only the stale and dismissal dates may be NULL.
  static foundation::SqliteConnectionCache cache(
      "widgets.sqlite",
      "CREATE TABLE IF NOT EXISTS live_activities (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
      " id TEXT NOT NULL UNIQUE, attributes_type TEXT NOT NULL, attributes TEXT NOT NULL,"
      " content_state TEXT NOT NULL, stale_date REAL, relevance_score REAL NOT NULL,"
      " state TEXT NOT NULL, requested_at REAL NOT NULL, updated_at REAL NOT NULL,"
      " dismissal_date REAL);"
      "CREATE TABLE IF NOT EXISTS live_activity_settings (key TEXT PRIMARY KEY, value TEXT NOT "
      "NULL)");
  return cache.with(std::forward<F>(body));
}

void bindOptionalDate(SqliteStatement& stmt, int index, const std::optional<Date>& date) {
  if (date) {
    stmt.bind(index, date->timeIntervalSinceReferenceDate);
  } else {
    stmt.bindNull(index);
  }
}

ActivityState stateFrom(const std::string& raw) {
  if (raw == "ended") return ActivityState::ended;
  if (raw == "dismissed") return ActivityState::dismissed;
  // Any text other than the two above reads as active.
  return ActivityState::active;
}

// readRow takes these columns by position, 0 to 9, so the list and its indexes must change
// together.
constexpr const char* kSelect =
    "SELECT id, attributes_type, attributes, content_state, stale_date, relevance_score, state,"
    " requested_at, updated_at, dismissal_date FROM live_activities";

LiveActivityRecord readRow(SqliteStatement& stmt) {
  LiveActivityRecord r;
  r.id = stmt.text(0);
  r.attributesType = stmt.text(1);
  r.attributes = Json::parse(stmt.text(2));
  r.content.state = Json::parse(stmt.text(3));
  if (!stmt.isNull(4)) r.content.staleDate = Date(stmt.real(4));
  r.content.relevanceScore = stmt.real(5);
  r.state = stateFrom(stmt.text(6));
  r.requestedAt = Date(stmt.real(7));
  r.updatedAt = Date(stmt.real(8));
  if (!stmt.isNull(9)) r.dismissalDate = Date(stmt.real(9));
  return r;
}

bool enabled(SqliteDatabase& db) {
  auto stmt = db.prepare("SELECT value FROM live_activity_settings WHERE key = 'enabled'");
  // Activities are on unless the setting says "false": with no row stored, step finds nothing and
  // the answer is true.
  return !stmt.step() || stmt.text(0) != "false";
}

}  // namespace

const char* rawValue(ActivityState state) {
  switch (state) {
    case ActivityState::ended:
      return "ended";
    case ActivityState::dismissed:
      return "dismissed";
    case ActivityState::active:
      break;
  }
  // Active leaves the switch to arrive here, so the function returns a text for a value outside
  // the enum too.
  return "active";
}

ActivityAuthorizationError::ActivityAuthorizationError(Code code)
    : std::runtime_error(code == Code::denied
                             ? "The user has disabled Live Activities for this app."
                             : "Live Activities are not supported on this device."),
      code_(code) {}

bool ActivityAuthorizationInfo::areActivitiesEnabled() const {
  return withDatabase([](SqliteDatabase& db) { return enabled(db); });
}

void LiveActivityCenter::setActivitiesEnabled(bool on) {
  withDatabase([&](SqliteDatabase& db) {
    // The key is the primary key, so a second call replaces the row and does not add another.
    db.prepare("INSERT OR REPLACE INTO live_activity_settings(key, value) VALUES('enabled', ?)")
        .bind(1, on ? "true" : "false")
        .run();
  });
}

std::string LiveActivityCenter::request(const std::string& attributesType, const Json& attributes,
                                        const ActivityContentRecord& content) {
  return withDatabase([&](SqliteDatabase& db) {
    // The throw comes before the insert, so a refused request leaves no row behind.
    if (!enabled(db)) throw ActivityAuthorizationError(ActivityAuthorizationError::Code::denied);
    std::string id = foundation::UUID().uuidString();
    double now = foundation::Clock::now().timeIntervalSinceReferenceDate;
    auto stmt = db.prepare(
        "INSERT INTO live_activities(id, attributes_type, attributes, content_state, stale_date,"
        " relevance_score, state, requested_at, updated_at, dismissal_date)"
        " VALUES(?, ?, ?, ?, ?, ?, 'active', ?, ?, NULL)");
    stmt.bind(1, id)
        .bind(2, attributesType)
        .bind(3, attributes.dump())
        .bind(4, content.state.dump());
    bindOptionalDate(stmt, 5, content.staleDate);
    // The same instant goes into requested_at and updated_at, so the two are equal until the first
    // change.
    stmt.bind(6, content.relevanceScore).bind(7, now).bind(8, now).run();
    return id;
  });
}

void LiveActivityCenter::update(const std::string& id, const ActivityContentRecord& content) {
  withDatabase([&](SqliteDatabase& db) {
    // An unknown id, or an activity already ended or dismissed, matches no row, and the call then
    // changes nothing without reporting it. The attributes stay as requested; only the content can
    // change.
    auto stmt = db.prepare(
        "UPDATE live_activities SET content_state = ?, stale_date = ?, relevance_score = ?,"
        " updated_at = ? WHERE id = ? AND state = 'active'");
    stmt.bind(1, content.state.dump());
    bindOptionalDate(stmt, 2, content.staleDate);
    stmt.bind(3, content.relevanceScore)
        .bind(4, foundation::Clock::now().timeIntervalSinceReferenceDate)
        .bind(5, id)
        .run();
  });
}

void LiveActivityCenter::end(const std::string& id,
                             const std::optional<ActivityContentRecord>& content,
                             ActivityDismissalPolicy policy) {
  withDatabase([&](SqliteDatabase& db) {
    // The transaction joins the final content and the change of state, so a reader does not find
    // the last content on an activity that still counts as active.
    db.transaction([&] {
      Date now = foundation::Clock::now();
      // This has to come before the state changes, because it matches only active rows. Without
      // final content, the last one stays.
      if (content) {
        auto stmt = db.prepare(
            "UPDATE live_activities SET content_state = ?, stale_date = ?, relevance_score = ?"
            " WHERE id = ? AND state = 'active'");
        stmt.bind(1, content->state.dump());
        bindOptionalDate(stmt, 2, content->staleDate);
        stmt.bind(3, content->relevanceScore).bind(4, id).run();
      }
      bool immediate = policy == ActivityDismissalPolicy::immediate;
      // An immediate end is dismissed as of now and leaves the list at once. Otherwise the
      // activity is ended and stays listed until the default delay has passed. Ending it again
      // matches no active row, so the date is not pushed back.
      Date dismissal = immediate ? now : now.addingTimeInterval(kDefaultDismissalSeconds);
      db.prepare(
            "UPDATE live_activities SET state = ?, updated_at = ?, dismissal_date = ?"
            " WHERE id = ? AND state = 'active'")
          .bind(1, immediate ? "dismissed" : "ended")
          .bind(2, now.timeIntervalSinceReferenceDate)
          .bind(3, dismissal.timeIntervalSinceReferenceDate)
          .bind(4, id)
          .run();
    });
  });
}

bool LiveActivityCenter::dismiss(const std::string& id) {
  return withDatabase([&](SqliteDatabase& db) {
    const double now = foundation::Clock::now().timeIntervalSinceReferenceDate;
    // Only an activity still on show matches. One ended with a dismissal date of 500 can be
    // dismissed at 400, which moves the date to 400; at 500 it has already gone, as the comparison
    // is strict.
    db.prepare(
          "UPDATE live_activities SET state = 'dismissed', updated_at = ?, dismissal_date = ?"
          " WHERE id = ? AND state <> 'dismissed'"
          " AND (dismissal_date IS NULL OR dismissal_date > ?)")
        .bind(1, now)
        .bind(2, now)
        .bind(3, id)
        .bind(4, now)
        .run();
    // The id is unique, so this is one row or none: false means the id is unknown or the activity
    // was already gone.
    return db.changes() > 0;
  });
}

std::vector<LiveActivityRecord> LiveActivityCenter::activities(
    const std::optional<std::string>& attributesType) {
  return withDatabase([&](SqliteDatabase& db) {
    auto stmt =
        db.prepare(std::string(kSelect) +
                   " WHERE state <> 'dismissed' AND (dismissal_date IS NULL OR dismissal_date > ?)"
                   " AND (? IS NULL OR attributes_type = ?) ORDER BY seq");
    // An ended activity drops out of the list by this time comparison alone; its stored state
    // stays "ended".
    stmt.bind(1, foundation::Clock::now().timeIntervalSinceReferenceDate);
    if (attributesType) {
      // The type is bound twice because the query names it twice, once to test for NULL and once
      // to compare. Binding NULL makes the first test true, so every type passes.
      stmt.bind(2, *attributesType).bind(3, *attributesType);
    } else {
      stmt.bindNull(2).bindNull(3);
    }
    std::vector<LiveActivityRecord> out;
    while (stmt.step()) out.push_back(readRow(stmt));
    return out;
  });
}

std::optional<LiveActivityRecord> LiveActivityCenter::activity(const std::string& id) {
  return withDatabase([&](SqliteDatabase& db) -> std::optional<LiveActivityRecord> {
    // Appended in place: GCC 12 reads the moved temporary of string + literal as out of
    // bounds (-Warray-bounds) once this lambda is inlined.
    std::string sql(kSelect);
    // There is no filter on state or date here, so an activity that has left the list can still be
    // looked up.
    sql += " WHERE id = ?";
    auto stmt = db.prepare(sql);
    stmt.bind(1, id);
    if (!stmt.step()) return std::nullopt;
    return readRow(stmt);
  });
}

}  // namespace platform::widgets
