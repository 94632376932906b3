/*
 * Keeps two kinds of state for background tasks: requests as rows in a SQLite table, and launch
 * handlers in a map that lasts only as long as the process. Submitting and cancelling touch only
 * the table, registering only the map, and launch() joins them: it needs a handler and a row for
 * the same identifier. A handler therefore has to be registered again in each new process before a
 * stored request can be launched there. The map is guarded by a mutex, and changes that must check
 * before they write run in a transaction.
 */
#include "platform/background/bg_task_scheduler.h"

#include <map>
#include <mutex>

#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::background {
using foundation::Date;
using foundation::SqliteDatabase;

namespace {

template <class F>
auto withDatabase(F&& body) {
  // The schema text is written so that running it on a database that already has the table changes
  // nothing. The primary key on identifier is what lets submit() replace a request instead of
  // adding a second one.
  static foundation::SqliteConnectionCache cache(
      "background.sqlite",
      "CREATE TABLE IF NOT EXISTS requests (identifier TEXT PRIMARY KEY, kind TEXT NOT NULL,"
      " earliest_begin REAL, requires_network INTEGER NOT NULL, requires_power INTEGER NOT NULL)");
  return cache.with(std::forward<F>(body));
}

// Shared by the pending list and the due list; without `dueAt` there is no date filter. Both
// statements name the columns in the same order because the loop reads them by position. SQLite
// sorts NULL first, so requests without a date come before dated ones, and the identifier settles
// ties.
std::vector<BGTaskRequest> selectRequests(SqliteDatabase& db, std::optional<Date> dueAt) {
  auto stmt = db.prepare(dueAt ? "SELECT identifier, kind, earliest_begin, requires_network, "
                                 "requires_power FROM requests"
                                 " WHERE earliest_begin IS NULL OR earliest_begin <= ? ORDER BY "
                                 "earliest_begin, identifier"
                               : "SELECT identifier, kind, earliest_begin, requires_network, "
                                 "requires_power FROM requests"
                                 " ORDER BY earliest_begin, identifier");
  // Only the filtered statement has a placeholder, so binding is tied to the same condition that
  // chose it.
  if (dueAt) stmt.bind(1, dueAt->timeIntervalSinceReferenceDate);
  std::vector<BGTaskRequest> out;
  while (stmt.step()) {
    BGTaskRequest r;
    r.identifier = stmt.text(0);
    // Any text other than "appRefresh" reads as processing, here and in launch(), so the spelling
    // must match what submit() stores.
    r.kind = stmt.text(1) == "appRefresh" ? BGTask::Kind::appRefresh : BGTask::Kind::processing;
    if (!stmt.isNull(2)) r.earliestBeginDate = Date(stmt.real(2));
    r.requiresNetworkConnectivity = stmt.int64(3) != 0;
    r.requiresExternalPower = stmt.int64(4) != 0;
    out.push_back(std::move(r));
  }
  return out;
}

struct Registry {
  mutable std::mutex mutex;
  std::map<std::string, BGTaskScheduler::LaunchHandler> handlers;
};
// Built on first use, so a handler can be registered even while other static objects are still
// being set up.
Registry& registry() {
  static Registry r;
  return r;
}

const char* describe(BGTaskScheduler::Error::Code code) {
  switch (code) {
    case BGTaskScheduler::Error::Code::unavailable:
      return "The operation couldn't be completed. (BGTaskSchedulerErrorDomain error 1.)";
    case BGTaskScheduler::Error::Code::tooManyPendingTaskRequests:
      return "The operation couldn't be completed. (BGTaskSchedulerErrorDomain error 2.)";
    // Leaves the switch for the shared last return, so a value outside the enum still gets a
    // description.
    case BGTaskScheduler::Error::Code::notPermitted:
      break;
  }
  return "The operation couldn't be completed. (BGTaskSchedulerErrorDomain error 3.)";
}

}  // namespace

void BGTask::setTaskCompleted(bool success) {
  // Tests whether a result is present, not whether it is true: after setTaskCompleted(false), a
  // later call with true changes nothing.
  if (!completed_) completed_ = success;
}

BGTaskScheduler::Error::Error(Code code) : std::runtime_error(describe(code)), code_(code) {}

BGTaskScheduler& BGTaskScheduler::shared() {
  static BGTaskScheduler scheduler;
  return scheduler;
}

bool BGTaskScheduler::registerForTask(const std::string& identifier, LaunchHandler handler) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // emplace leaves an existing entry alone, so after a refused second registration the first
  // handler stays in force.
  return r.handlers.emplace(identifier, std::move(handler)).second;
}

bool BGTaskScheduler::isRegistered(const std::string& identifier) const {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.handlers.count(identifier) > 0;
}

void BGTaskScheduler::resetRegistrations() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.handlers.clear();
}

void BGTaskScheduler::submit(const BGTaskRequest& request) {
  withDatabase([&](SqliteDatabase& db) {
    db.transaction([&] {
      // The request's own identifier is left out of the count, so a replacement fits even when the
      // table is full. With ten pending, resubmitting one of them counts nine and passes, while a
      // new identifier counts ten and is refused before anything is written.
      auto count = db.prepare("SELECT COUNT(*) FROM requests WHERE identifier <> ?");
      count.bind(1, request.identifier);
      count.step();
      if (static_cast<std::size_t>(count.int64(0)) >= kMaximumPendingRequests) {
        throw Error(Error::Code::tooManyPendingTaskRequests);
      }
      auto stmt = db.prepare(
          "INSERT OR REPLACE INTO requests(identifier, kind, earliest_begin, requires_network,"
          " requires_power) VALUES(?, ?, ?, ?, ?)");
      stmt.bind(1, request.identifier);
      stmt.bind(2, request.kind == BGTask::Kind::appRefresh ? "appRefresh" : "processing");
      if (request.earliestBeginDate) {
        stmt.bind(3, request.earliestBeginDate->timeIntervalSinceReferenceDate);
      } else {
        stmt.bindNull(3);
      }
      stmt.bind(4, request.requiresNetworkConnectivity ? 1 : 0);
      stmt.bind(5, request.requiresExternalPower ? 1 : 0);
      stmt.run();
    });
  });
}

void BGTaskScheduler::cancel(const std::string& identifier) {
  withDatabase([&](SqliteDatabase& db) {
    db.prepare("DELETE FROM requests WHERE identifier = ?").bind(1, identifier).run();
  });
}

void BGTaskScheduler::cancelAllTaskRequests() {
  withDatabase([](SqliteDatabase& db) { db.exec("DELETE FROM requests"); });
}

std::vector<BGTaskRequest> BGTaskScheduler::pendingTaskRequests() const {
  return withDatabase([](SqliteDatabase& db) { return selectRequests(db, std::nullopt); });
}

// Only reads: a due request stays in the table, and is listed again, until launch() takes it or it
// is cancelled.
std::vector<BGTaskRequest> BGTaskScheduler::dueRequests(Date now) {
  return withDatabase([&](SqliteDatabase& db) { return selectRequests(db, now); });
}

std::shared_ptr<BGTask> BGTaskScheduler::launch(const std::string& identifier) {
  // The handler is copied out so that the lock is released before it runs. std::mutex is not
  // recursive, so a handler that registered or looked up another one under the lock would block
  // itself.
  LaunchHandler handler;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.handlers.find(identifier);
    if (it == r.handlers.end()) return nullptr;
    handler = it->second;
  }
  // Reading the kind and deleting the row form one transaction, so a request is taken once. This
  // comes after the handler lookup, since a missing handler must leave the row in place.
  auto kind = withDatabase([&](SqliteDatabase& db) {
    return db.transaction([&]() -> std::optional<BGTask::Kind> {
      auto stmt = db.prepare("SELECT kind FROM requests WHERE identifier = ?");
      stmt.bind(1, identifier);
      if (!stmt.step()) return std::nullopt;
      auto k = stmt.text(0) == "appRefresh" ? BGTask::Kind::appRefresh : BGTask::Kind::processing;
      db.prepare("DELETE FROM requests WHERE identifier = ?").bind(1, identifier).run();
      return k;
    });
  });
  if (!kind) return nullptr;
  std::shared_ptr<BGTask> task;
  if (*kind == BGTask::Kind::appRefresh) {
    task = std::make_shared<BGAppRefreshTask>(identifier);
  } else {
    task = std::make_shared<BGProcessingTask>(identifier);
  }
  // Runs after the row is gone, so a handler that submits the same identifier again for its next
  // run keeps that new request.
  handler(task);
  return task;
}

}  // namespace platform::background
