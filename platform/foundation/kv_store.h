#pragma once
// The iCloud key-value store stand-in (the default store): small values under keys, kept in
// system/kvstore.sqlite so that every program of the device and the host see the latest write.
// There is no cloud here, so synchronizing always succeeds.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::foundation {

class UbiquitousKeyValueStore {
 public:
  // The store of the current device directory (follows DeviceDirectory::use).
  static UbiquitousKeyValueStore& defaultStore();

  // The store at `file`, as another program opens it.
  explicit UbiquitousKeyValueStore(std::filesystem::path file);

  void setData(const Data& value, const std::string& key);
  std::optional<Data> data(const std::string& key);
  void removeObject(const std::string& key);
  // Every write is already stored when it returns.
  bool synchronize() { return true; }

  std::map<std::string, Data> dictionaryRepresentation();

 private:
  UbiquitousKeyValueStore();

  SqliteConnectionCache connection_;
};

}  // namespace platform::foundation
