#include "platform/foundation/damaged_store.h"

#include <filesystem>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/sqlite_database.h"

namespace platform::foundation {

std::optional<std::string> damagedStore() {
  static constexpr const char* kStores[] = {
      "containers/group/defaults.sqlite",
      "containers/app/defaults.sqlite",
      "system/kvstore.sqlite",
      "system/activities.sqlite",
      "system/widgets.sqlite",
      "system/notifications.sqlite",
      "system/background.sqlite",
      "system/managed-settings.sqlite",
  };
  for (const char* relative : kStores) {
    auto path = DeviceDirectory::current() / relative;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    std::string reason;
    try {
      SqliteDatabase db(path, SqliteDatabase::Mode::readOnly);
      // Opening reads nothing; the first read finds out whether the file is a database.
      if (sqlite3_exec(db.handle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                       nullptr) == SQLITE_OK) {
        continue;
      }
      reason = sqlite3_errmsg(db.handle());
    } catch (const SqliteError& error) {
      reason = error.what();
    }
    return "The device's store " + std::string(relative) + " cannot be read (" + reason +
           "). Nothing was changed in it.";
  }
  return std::nullopt;
}

}  // namespace platform::foundation
