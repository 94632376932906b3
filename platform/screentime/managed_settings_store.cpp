/*
 * Keeps the settings of all named stores as JSON text in one SQLite table, one row per store and
 * setting. An assignment to a ManagedSetting is encoded, passed to the ManagedSettingsStorage that
 * the settings of its store share, and written through the process's one connection cache; get()
 * takes the same path back. Nil is the absence of a row, so clearing a store simply deletes its
 * rows.
 */
#include "platform/screentime/managed_settings_store.h"

#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_connection_cache.h"
#include "platform/screentime/managed_settings_batch.h"

namespace platform::screentime {

using foundation::Json;
using foundation::SqliteDatabase;

namespace detail {

namespace {
// A function-local static is built on first use, once even with several threads; with() and
// together() must reach this same object for a batch to take in the single writes.
foundation::SqliteConnectionCache& database() {
  static foundation::SqliteConnectionCache cache(
      "managed-settings.sqlite",
      "CREATE TABLE IF NOT EXISTS settings ("
      " store TEXT NOT NULL, setting TEXT NOT NULL, value TEXT NOT NULL,"
      " PRIMARY KEY (store, setting))");
  return cache;
}
}  // namespace

void withManagedSettingsDatabase(const std::function<void(SqliteDatabase&)>& body) {
  database().with(body);
}

ManagedSettingsStorage::ManagedSettingsStorage(std::string storeName)
    : name_(std::move(storeName)) {}

std::optional<Json> ManagedSettingsStorage::read(const std::string& setting) const {
  std::optional<Json> result;
  withManagedSettingsDatabase([&](SqliteDatabase& db) {
    auto stmt = db.prepare("SELECT value FROM settings WHERE store = ? AND setting = ?");
    stmt.bind(1, name_).bind(2, setting);
    if (stmt.step()) {
      Json j = Json::parse(stmt.text(0), nullptr, false);
      if (!j.is_discarded()) result = std::move(j);
    }
  });
  return result;
}

void ManagedSettingsStorage::write(const std::string& setting, const std::optional<Json>& value) {
  withManagedSettingsDatabase([&](SqliteDatabase& db) {
    if (value) {
      // The upsert relies on the table's (store, setting) primary key: a second write replaces the
      // value in place instead of adding a row.
      db.prepare(
            "INSERT INTO settings(store, setting, value) VALUES(?, ?, ?) "
            "ON CONFLICT(store, setting) DO UPDATE SET value = excluded.value")
          .bind(1, name_)
          .bind(2, setting)
          .bind(3, value->dump())
          .run();
    } else {
      db.prepare("DELETE FROM settings WHERE store = ? AND setting = ?")
          .bind(1, name_)
          .bind(2, setting)
          .run();
    }
  });
}

void ManagedSettingsStorage::clear() {
  withManagedSettingsDatabase([&](SqliteDatabase& db) {
    db.prepare("DELETE FROM settings WHERE store = ?").bind(1, name_).run();
  });
}

}  // namespace detail

template <class T>
ManagedSetting<T>& ManagedSetting<T>::operator=(const std::optional<T>& value) {
  // Tests for presence, not truth: assigning false to a bool setting stores `false`, and only nil
  // deletes the row.
  if (value) {
    storage_->write(key_, Json(*value));
  } else {
    storage_->write(key_, std::nullopt);
  }
  return *this;
}

template <class T>
std::optional<T> ManagedSetting<T>::get() const {
  auto j = storage_->read(key_);
  if (!j) return std::nullopt;
  try {
    return foundation::coding::decodeValue<T>(*j);
  } catch (const std::exception&) {
    return std::nullopt;  // Ignored: an unreadable setting imposes nothing.
  }
}

// The member templates are defined in this .cpp, so each value type used in the header needs a
// line here; without one, callers fail to link.
template class ManagedSetting<std::set<ApplicationToken>>;
template class ManagedSetting<ActivityCategoryPolicy<ApplicationToken>>;
template class ManagedSetting<std::set<WebDomainToken>>;
template class ManagedSetting<ActivityCategoryPolicy<WebDomainToken>>;
template class ManagedSetting<bool>;
template class ManagedSetting<FilterPolicy>;

// `storage_` is declared before the setting groups in the header and so is built first; if it
// moved below them, they would copy a pointer not yet constructed.
ManagedSettingsStore::ManagedSettingsStore(const Name& name)
    : storage_(std::make_shared<detail::ManagedSettingsStorage>(name.rawValue)),
      shield(storage_),
      application(storage_),
      webContent(storage_) {}

void ManagedSettingsStore::clearAllSettings() { storage_->clear(); }

void writeManagedSettingsTogether(const std::function<void()>& body) {
  detail::database().together(body);
}

}  // namespace platform::screentime
