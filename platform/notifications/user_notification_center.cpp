/*
 * Keeps the device's notification settings and its pending and delivered notifications in an
 * SQLite database, which the program's calls and the host's calls both work on. A row is pending
 * while its delivered_at is NULL; deliverDueNotifications fills that column, and the queries and
 * deletions here tell the two states apart by it alone. The stored authorization gates add, so
 * requestAuthorization or setAuthorizationStatus has to record a grant before a request is
 * accepted. Completions are called after the database work has returned, with the result carried
 * out of it in a local variable.
 */
#include "platform/notifications/user_notification_center.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::notifications {
using foundation::Date;
using foundation::SqliteDatabase;
using foundation::SqliteStatement;

namespace {

// Runs body on the connection the cache hands out and returns what body returns.
template <class F>
auto withDatabase(F&& body) {
  // The IF NOT EXISTS clauses let the schema run against a file that already has the tables. The
  // identifier column is not unique: a delivered row may share its identifier with a newer pending
  // one, so a statement meant for one of them must also test delivered_at.
  static foundation::SqliteConnectionCache cache(
      "notifications.sqlite",
      "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS notifications ("
      " identifier TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
      " sound INTEGER NOT NULL, time_interval REAL NOT NULL, added_at REAL NOT NULL,"
      " fire_date REAL NOT NULL, delivered_at REAL)");
  return cache.with(std::forward<F>(body));
}

// Nullopt means the key has no row, and callers put their own default in its place. Bind positions
// count from 1, column positions from 0.
std::optional<std::string> setting(SqliteDatabase& db, const char* key) {
  auto stmt = db.prepare("SELECT value FROM settings WHERE key = ?");
  stmt.bind(1, key);
  if (!stmt.step()) return std::nullopt;
  return stmt.text(0);
}

// The key is the table's primary key, so OR REPLACE overwrites the earlier value instead of adding
// a second row.
void setSetting(SqliteDatabase& db, const char* key, const std::string& value) {
  db.prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)")
      .bind(1, key)
      .bind(2, value)
      .run();
}

// Reads back what rawValue wrote. A missing setting and an unknown text both give notDetermined,
// so the next permission request decides afresh.
UNAuthorizationStatus statusFrom(const std::optional<std::string>& raw) {
  if (raw == "authorized") return UNAuthorizationStatus::authorized;
  if (raw == "denied") return UNAuthorizationStatus::denied;
  return UNAuthorizationStatus::notDetermined;
}

// The column numbers follow the order of kColumns, so the two must change together.
StoredNotification readRow(SqliteStatement& stmt) {
  StoredNotification n;
  n.identifier = stmt.text(0);
  n.content.title = stmt.text(1);
  n.content.body = stmt.text(2);
  n.content.defaultSound = stmt.int64(3) != 0;
  n.timeInterval = stmt.real(4);
  n.addedAt = Date(stmt.real(5));
  n.fireDate = Date(stmt.real(6));
  // A NULL leaves deliveredAt empty, which marks the notification as pending for callers.
  if (!stmt.isNull(7)) n.deliveredAt = Date(stmt.real(7));
  return n;
}

constexpr const char* kColumns =
    "identifier, title, body, sound, time_interval, added_at, fire_date, delivered_at";

// The where and order texts become part of the SQL, so callers pass fixed strings and hand over a
// varying number as parameter, bound to the single ? in where. Without a ? the parameter stays
// empty.
std::vector<StoredNotification> select(SqliteDatabase& db, const std::string& where,
                                       const std::string& order,
                                       std::optional<double> parameter = std::nullopt) {
  auto stmt = db.prepare(std::string("SELECT ") + kColumns + " FROM notifications WHERE " + where +
                         " ORDER BY " + order);
  if (parameter) stmt.bind(1, *parameter);
  std::vector<StoredNotification> out;
  while (stmt.step()) out.push_back(readRow(stmt));
  return out;
}

}  // namespace

// These texts are stored in the settings table and parsed by statusFrom; renaming one here alone
// would make a decision already stored read as notDetermined.
const char* rawValue(UNAuthorizationStatus status) {
  switch (status) {
    case UNAuthorizationStatus::authorized:
      return "authorized";
    case UNAuthorizationStatus::denied:
      return "denied";
    case UNAuthorizationStatus::notDetermined:
      break;
  }
  return "notDetermined";
}

UNTimeIntervalNotificationTrigger::UNTimeIntervalNotificationTrigger(double timeInterval,
                                                                     bool repeats)
    : timeInterval_(timeInterval), repeats_(repeats) {
  // The negated comparison refuses NaN as well as zero and negative values, because NaN > 0 is
  // false.
  if (!(timeInterval > 0)) throw std::invalid_argument("time interval must be greater than 0");
  // A one-shot trigger of 30 seconds passes, a repeating one of 30 throws, and a repeating one of
  // exactly 60 passes.
  if (repeats && timeInterval < 60) {
    throw std::invalid_argument("time interval must be at least 60 if repeating");
  }
}

UNUserNotificationCenter& UNUserNotificationCenter::current() {
  static UNUserNotificationCenter center;
  return center;
}

namespace {
// Holds the installed prompter, empty until setPrompter assigns one through the returned
// reference. An empty function tests false, which sends requestAuthorization straight to the
// preset answer.
NotificationSystem::Prompter& prompter() {
  static NotificationSystem::Prompter installed;
  return installed;
}
}  // namespace

void UNUserNotificationCenter::requestAuthorization(
    UNAuthorizationOptions,
    const std::function<void(bool, const std::optional<UNError>&)>& completion) {
  // Captures completion by copy, because a prompter may call this after requestAuthorization has
  // returned and the caller's reference has ended. The status is read again here: a choice
  // recorded during the prompt stands, and the preset answer counts only if the status is still
  // notDetermined.
  auto decide = [completion] {
    bool granted = withDatabase([](SqliteDatabase& db) {
      return db.transaction([&] {
        auto status = statusFrom(setting(db, "authorization"));
        if (status == UNAuthorizationStatus::notDetermined) {
          bool allow = setting(db, "promptAnswer").value_or("allow") == "allow";
          status = allow ? UNAuthorizationStatus::authorized : UNAuthorizationStatus::denied;
          // Once the outcome is stored, later requests skip this branch, so changing the preset
          // answer afterwards does not alter it.
          setSetting(db, "authorization", rawValue(status));
        }
        return status == UNAuthorizationStatus::authorized;
      });
    });
    if (completion) completion(granted, std::nullopt);
  };
  // The prompt waits for the user outside the database's transaction, and without holding up
  // the caller: an intent that asks must still answer while the prompt shows.
  if (prompter() && authorizationStatus() == UNAuthorizationStatus::notDetermined) {
    prompter()(decide);
    // Going on to the direct call below would record the preset answer before the user had chosen.
    return;
  }
  decide();
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const {
  return withDatabase([](SqliteDatabase& db) { return statusFrom(setting(db, "authorization")); });
}

void UNUserNotificationCenter::add(
    const UNNotificationRequest& request,
    const std::function<void(const std::optional<UNError>&)>& completion) {
  // Set inside the transaction and reported after it, so the completion can call the centre again
  // without running inside this transaction.
  std::optional<UNError> error;
  withDatabase([&](SqliteDatabase& db) {
    db.transaction([&] {
      // Checked in the same transaction as the insert, and before the delete, so a refused request
      // leaves an earlier pending one with the same identifier in place.
      if (statusFrom(setting(db, "authorization")) != UNAuthorizationStatus::authorized) {
        error = UNError(UNError::Code::notificationsNotAllowed, "Notifications are not allowed");
        return;
      }
      // One reading of the clock serves both dates, so fire_date is exactly added_at plus the
      // interval: added at 1000 with an interval of 90, the request falls due at 1090.
      Date now = foundation::Clock::now();
      // Only a pending row is replaced; a delivered notification with the same identifier stays in
      // the delivered list.
      db.prepare("DELETE FROM notifications WHERE identifier = ? AND delivered_at IS NULL")
          .bind(1, request.identifier)
          .run();
      db.prepare(
            "INSERT INTO notifications(identifier, title, body, sound, time_interval, added_at,"
            " fire_date, delivered_at) VALUES(?, ?, ?, ?, ?, ?, ?, NULL)")
          .bind(1, request.identifier)
          .bind(2, request.content.title)
          .bind(3, request.content.body)
          .bind(4, request.content.defaultSound ? 1 : 0)
          .bind(5, request.trigger.timeInterval())
          .bind(6, now.timeIntervalSinceReferenceDate)
          .bind(
              7,
              now.addingTimeInterval(request.trigger.timeInterval()).timeIntervalSinceReferenceDate)
          .run();
    });
  });
  if (completion) completion(error);
}

void UNUserNotificationCenter::removePendingNotificationRequests(
    const std::vector<std::string>& identifiers) {
  // The deletions share one transaction. An empty list, an unknown identifier or one that was
  // already delivered removes nothing.
  withDatabase([&](SqliteDatabase& db) {
    db.transaction([&] {
      for (const auto& id : identifiers) {
        db.prepare("DELETE FROM notifications WHERE identifier = ? AND delivered_at IS NULL")
            .bind(1, id)
            .run();
      }
    });
  });
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests() {
  withDatabase(
      [](SqliteDatabase& db) { db.exec("DELETE FROM notifications WHERE delivered_at IS NULL"); });
}

void UNUserNotificationCenter::removeAllDeliveredNotifications() {
  withDatabase([](SqliteDatabase& db) {
    db.exec("DELETE FROM notifications WHERE delivered_at IS NOT NULL");
  });
}

// The rowid settles ties, so requests due at the same moment keep a stable order.
std::vector<StoredNotification> UNUserNotificationCenter::pendingNotificationRequests() const {
  return withDatabase(
      [](SqliteDatabase& db) { return select(db, "delivered_at IS NULL", "fire_date, rowid"); });
}

std::vector<StoredNotification> UNUserNotificationCenter::deliveredNotifications() const {
  return withDatabase([](SqliteDatabase& db) {
    return select(db, "delivered_at IS NOT NULL", "delivered_at, rowid");
  });
}

// Changes only the preset answer, not a decision already stored under "authorization".
void NotificationSystem::setPromptAnswer(bool allow) {
  withDatabase(
      [&](SqliteDatabase& db) { setSetting(db, "promptAnswer", allow ? "allow" : "deny"); });
}

bool NotificationSystem::promptAnswer() {
  return withDatabase(
      [](SqliteDatabase& db) { return setting(db, "promptAnswer").value_or("allow") == "allow"; });
}

void NotificationSystem::setPrompter(Prompter p) { prompter() = std::move(p); }

// Storing notDetermined puts the device back to the state before the first request, so the next
// requestAuthorization asks or uses the preset answer again.
void NotificationSystem::setAuthorizationStatus(UNAuthorizationStatus status) {
  withDatabase([&](SqliteDatabase& db) { setSetting(db, "authorization", rawValue(status)); });
}

std::vector<StoredNotification> NotificationSystem::deliverDueNotifications(Date now) {
  return withDatabase([&](SqliteDatabase& db) {
    return db.transaction([&] {
      // The rows are read before the update, since afterwards they would no longer match
      // delivered_at IS NULL. Both statements use the same condition and the same now within one
      // transaction, so the returned list matches the rows that were marked.
      auto due = select(db, "delivered_at IS NULL AND fire_date <= ?", "fire_date, rowid",
                        now.timeIntervalSinceReferenceDate);
      // The delivery time is the fire date, not the moment of this call: a request due at 100 and
      // picked up at 130 is recorded as delivered at 100. A late call therefore keeps the
      // delivered list in due order.
      db.prepare(
            "UPDATE notifications SET delivered_at = fire_date WHERE delivered_at IS NULL AND "
            "fire_date <= ?")
          .bind(1, now.timeIntervalSinceReferenceDate)
          .run();
      // The copies were read while delivered_at was still NULL, so they get the value the update
      // has just stored.
      for (auto& n : due) n.deliveredAt = n.fireDate;
      return due;
    });
  });
}

}  // namespace platform::notifications
