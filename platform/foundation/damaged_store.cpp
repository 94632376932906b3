#include "platform/foundation/damaged_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {

namespace {

constexpr const char* kStores[] = {
    "containers/group/defaults.sqlite",
    "containers/app/defaults.sqlite",
    "system/kvstore.sqlite",
    "system/activities.sqlite",
    "system/widgets.sqlite",
    "system/notifications.sqlite",
    "system/background.sqlite",
    "system/managed-settings.sqlite",
    "system/store.sqlite",
};

// Why `path` cannot be written (or made, when it is not there yet); empty when it can. The
// kernel's answer: a read-only mount refuses even a superuser, a file's mode refuses others.
std::string cannotWrite(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // A store in write-ahead mode writes its log and shared-memory files beside it.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      auto file = path.string() + suffix;
      if (*suffix && !std::filesystem::exists(file, ec)) continue;
      if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    }
    return {};
  }
  auto folder = path.parent_path();
  while (!folder.empty() && !std::filesystem::exists(folder, ec) && folder != folder.root_path())
    folder = folder.parent_path();
  if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
  return {};
}

// Opening reads nothing. A file that is no database fails the first read; one whose header
// reads but whose pages are damaged fails only the read that reaches them, at some later step
// of the program: every page is looked at here (the stores are small). Empty when the store
// reads whole, else why not; `refused` tells a look refused to a read-only connection.
std::string quickCheck(sqlite3* db, bool& refused) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const auto* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool fine = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
  std::string reason =
      fine ? std::string()
           : (rc == SQLITE_ROW ? "database disk image is malformed" : sqlite3_errmsg(db));
  refused = !fine && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_READONLY;
  sqlite3_finalize(check);
  return reason;
}

// The look again through a connection that may write and so recovers what a writer left
// unfinished; it creates nothing and sets nothing of the store.
std::string quickCheckRecovering(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string reason;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
  } else {
    sqlite3_busy_timeout(db, SqliteDatabase::kBusyTimeoutMs);
    bool refused = false;
    reason = quickCheck(db, refused);
  }
  sqlite3_close_v2(db);
  return reason;
}

}  // namespace

std::optional<std::string> damagedStore() {
  for (const char* relative : kStores) {
    auto path = DeviceDirectory::current() / relative;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    std::string reason;
    try {
      SqliteDatabase db(path, SqliteDatabase::Mode::readOnly);
      bool refused = false;
      reason = quickCheck(db.handle(), refused);
      // A writer ended mid-write left work that only a connection that may write recovers (a
      // journal to roll back, a log to fold in), as the next program to open the store does: a
      // read-only look is refused, which says nothing of damage. The look is made again so.
      if (refused) reason = quickCheckRecovering(path);
      if (reason.empty()) continue;
    } catch (const SqliteError& error) {
      reason = error.what();
    }
    return "The device's store " + std::string(relative) + " cannot be read (" + reason +
           "). Nothing was changed in it.";
  }
  // The device's files are checked with its stores: one of the wrong type would otherwise end
  // the program at the first read, at every launch, with no file named.
  return damagedDeviceFile();
}

std::optional<std::string> unwritableStore(const std::vector<std::filesystem::path>& others) {
  const auto device = DeviceDirectory::current();
  std::vector<std::filesystem::path> stores = others;
  for (const char* relative : kStores) stores.push_back(device / relative);
  for (const auto& path : stores) {
    auto reason = cannotWrite(path);
    if (reason.empty()) continue;
    auto shown = path.lexically_relative(device);
    if (shown.empty() || *shown.begin() == "..") shown = path;
    return "The device's store " + shown.string() + " cannot be written (" + reason +
           "). Nothing was changed in it.";
  }
  return std::nullopt;
}

bool reportsFullDisk(const std::exception& error) {
  // The stores pass on SQLite's own text for SQLITE_FULL; file writes the system's for ENOSPC.
  std::string_view what = error.what();
  return what.find(sqlite3_errstr(SQLITE_FULL)) != std::string_view::npos ||
         what.find(std::strerror(ENOSPC)) != std::string_view::npos;
}

}  // namespace platform::foundation
