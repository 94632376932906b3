/*
 * Reads and writes single settings of a UserDefaults store, with one overload for each value type.
 * The bool and number reads first check that the key exists, while the string, date and data reads
 * rely on the optional the store returns; either way the caller's fallback stands in for a missing
 * value. Writes go straight to the store's set. The last three functions give callers the standard
 * store, a name for a store and its change count without needing the full class.
 */
#include "platform/ui/stored_setting.h"

#include "platform/foundation/user_defaults.h"

namespace platform::ui {

using foundation::UserDefaults;

namespace {
// boolValue, integer and doubleValue return a plain value, so only this check can tell an absent
// key from a stored false or 0.
bool has(UserDefaults& store, const std::string& key) { return store.object(key).has_value(); }
}  // namespace

bool readSetting(UserDefaults& store, const std::string& key, bool fallback) {
  return has(store, key) ? store.boolValue(key) : fallback;
}
// The store's integer is cast down to int; settings that may outgrow int belong in the
// std::int64_t overload.
int readSetting(UserDefaults& store, const std::string& key, int fallback) {
  return has(store, key) ? static_cast<int>(store.integer(key)) : fallback;
}
std::int64_t readSetting(UserDefaults& store, const std::string& key, std::int64_t fallback) {
  return has(store, key) ? store.integer(key) : fallback;
}
double readSetting(UserDefaults& store, const std::string& key, double fallback) {
  return has(store, key) ? store.doubleValue(key) : fallback;
}
// No separate check is needed, as the fallback applies whenever the store yields no string.
std::string readSetting(UserDefaults& store, const std::string& key, const std::string& fallback) {
  return store.string(key).value_or(fallback);
}
foundation::Date readSetting(UserDefaults& store, const std::string& key,
                             foundation::Date fallback) {
  return store.date(key).value_or(fallback);
}
foundation::Data readSetting(UserDefaults& store, const std::string& key,
                             const foundation::Data& fallback) {
  return store.data(key).value_or(fallback);
}

// Overloads are picked by the argument's static type, so pass text as std::string: a bare string
// literal converts to bool first and would land here.
void writeSetting(UserDefaults& store, const std::string& key, bool value) {
  store.set(key, value);
}
void writeSetting(UserDefaults& store, const std::string& key, int value) { store.set(key, value); }
void writeSetting(UserDefaults& store, const std::string& key, std::int64_t value) {
  store.set(key, value);
}
void writeSetting(UserDefaults& store, const std::string& key, double value) {
  store.set(key, value);
}
void writeSetting(UserDefaults& store, const std::string& key, const std::string& value) {
  store.set(key, value);
}
void writeSetting(UserDefaults& store, const std::string& key, foundation::Date value) {
  store.set(key, value);
}
void writeSetting(UserDefaults& store, const std::string& key, const foundation::Data& value) {
  store.set(key, value);
}

UserDefaults& standardDefaults() { return UserDefaults::standard(); }
// Built from the store's file, so two stores on the same path get the same key.
std::string settingsSourceKey(UserDefaults& store) { return "defaults:" + store.file().string(); }
std::uint64_t settingsVersion(UserDefaults& store) { return store.changeCount(); }

}  // namespace platform::ui
