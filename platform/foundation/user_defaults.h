#pragma once
// The defaults: the main program's standard store (containers/app/defaults.sqlite) and the
// app-group suite that every program shares (containers/group/defaults.sqlite).
// Nothing is cached: a write by one process is seen by the next read in any other. Each set or
// remove is one commit, so atomic per key; a read-modify-write that another program may run
// at the same moment goes in transaction().

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/defaults_value.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::foundation {

class UserDefaults {
 public:
  // The stores of the current device directory (they follow DeviceDirectory::use).
  static UserDefaults& standard();
  static UserDefaults& group();

  explicit UserDefaults(std::filesystem::path file);

  std::optional<DefaultsValue> object(const std::string& key);
  // The stamp of the last set of `key`, or removal that found it, through any UserDefaults of
  // this file, in any process: a fresh random number on each change, 0 for a key never
  // written. An unchanged stamp means an unchanged value, so a reader may keep what it decoded
  // from the value.
  std::int64_t version(const std::string& key);
  // The value and its stamp, read at one instant.
  std::pair<std::optional<DefaultsValue>, std::int64_t> versionedObject(const std::string& key);
  void set(const std::string& key, const DefaultsValue& value);
  void removeObject(const std::string& key);

  // Typed reads with the platform's conversions and empty values.
  std::optional<std::string> string(const std::string& key);  // strings and numbers
  std::int64_t integer(const std::string& key);               // 0 when absent or not a number
  double doubleValue(const std::string& key);                 // 0 when absent or not a number
  bool boolValue(const std::string& key);                     // false when absent
  std::optional<Data> data(const std::string& key);           // data values only
  std::optional<Date> date(const std::string& key);           // date values only

  // The entries whose keys start with `keyPrefix` (all of them by default). The other entries'
  // values are not read, so a large value elsewhere in the store costs nothing here.
  std::map<std::string, DefaultsValue> dictionaryRepresentation(const std::string& keyPrefix = "");

  // Runs `body` as one write transaction of the store: what it reads and writes through this
  // object on this thread is one step that no other program's write falls into. A nested call
  // joins the outer transaction; a throw rolls the whole of it back.
  template <class F>
  auto transaction(F&& body) {
    return connection_.together(std::forward<F>(body));
  }
  // The file of the device directory in use (standard and group follow it).
  std::filesystem::path file() { return connection_.path(); }

  // A number that differs after every change to the store, made by this process or written
  // by another: screens compare it to know whether to read their settings again.
  std::uint64_t changeCount();

 private:
  explicit UserDefaults(SqliteConnectionCache::Folder container);
  // Runs a set or remove of `key` and the key's new stamp as one commit; inside transaction()
  // both are part of the caller's. A `body` that changed nothing (a remove of a key that is not
  // there) writes no stamp.
  template <class F>
  void write(const std::string& key, F&& body);

  SqliteConnectionCache connection_;
  std::atomic<std::uint64_t> writes_ = 0;
};

}  // namespace platform::foundation
