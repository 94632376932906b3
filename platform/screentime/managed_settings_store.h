#pragma once
// A named store of Screen Time restrictions. Every process that opens a store by the same name
// addresses the same settings (system/managed-settings.sqlite); the system (the device host)
// reads them to decide what is shielded. Each setting is written on its own, at once: there is
// no transaction across settings, and between processes the last write of a setting wins.
//
// A setting holds a value or nil; nil is "no restriction of this kind", and it is a different
// thing from a stored false.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/json_fwd.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/screentime/activity_category_policy.h"
#include "platform/screentime/filter_policy.h"
#include "platform/screentime/token.h"

namespace platform::screentime {

namespace detail {
// Runs `body` with this process's connection to the device's managed-settings database,
// serialised within the process.
void withManagedSettingsDatabase(const std::function<void(foundation::SqliteDatabase&)>& body);

// The storage of one named store: reads and writes single settings as JSON.
class ManagedSettingsStorage {
 public:
  explicit ManagedSettingsStorage(std::string storeName);
  std::optional<foundation::Json> read(const std::string& setting) const;
  void write(const std::string& setting, const std::optional<foundation::Json>& value);
  void clear();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};
}  // namespace detail

// One setting of a store. Assigning writes it through at once; nil removes it.
template <class T>
class ManagedSetting {
 public:
  ManagedSetting(std::shared_ptr<detail::ManagedSettingsStorage> storage, const char* key)
      : storage_(std::move(storage)), key_(key) {}
  ManagedSetting(const ManagedSetting&) = delete;
  ManagedSetting& operator=(const ManagedSetting&) = delete;

  // Defined in managed_settings_store.cpp for the settings' value types below.
  ManagedSetting& operator=(const std::optional<T>& value);
  ManagedSetting& operator=(std::nullopt_t) { return *this = std::optional<T>(); }

  // The stored value; a value this build cannot read counts as nil.
  std::optional<T> get() const;

 private:
  std::shared_ptr<detail::ManagedSettingsStorage> storage_;
  const char* key_;
};

struct ShieldSettings {
  template <class Except>
  using ActivityCategoryPolicy = screentime::ActivityCategoryPolicy<Except>;

  explicit ShieldSettings(const std::shared_ptr<detail::ManagedSettingsStorage>& s)
      : applications(s, "shield.applications"),
        applicationCategories(s, "shield.applicationCategories"),
        webDomains(s, "shield.webDomains"),
        webDomainCategories(s, "shield.webDomainCategories") {}

  ManagedSetting<std::set<ApplicationToken>> applications;
  ManagedSetting<ActivityCategoryPolicy<ApplicationToken>> applicationCategories;
  ManagedSetting<std::set<WebDomainToken>> webDomains;
  ManagedSetting<ActivityCategoryPolicy<WebDomainToken>> webDomainCategories;
};

struct ApplicationSettings {
  explicit ApplicationSettings(const std::shared_ptr<detail::ManagedSettingsStorage>& s)
      : denyAppRemoval(s, "application.denyAppRemoval"),
        denyAppInstallation(s, "application.denyAppInstallation") {}

  ManagedSetting<bool> denyAppRemoval;
  ManagedSetting<bool> denyAppInstallation;
};

struct WebContentSettings {
  using FilterPolicy = screentime::FilterPolicy;

  explicit WebContentSettings(const std::shared_ptr<detail::ManagedSettingsStorage>& s)
      : blockedByFilter(s, "webContent.blockedByFilter") {}

  ManagedSetting<FilterPolicy> blockedByFilter;
};

class ManagedSettingsStore {
 public:
  struct Name {
    std::string rawValue;
  };

  // Opens (and creates on first write) the store of that name on the current device.
  explicit ManagedSettingsStore(const Name& name);
  ManagedSettingsStore(const ManagedSettingsStore&) = delete;
  ManagedSettingsStore& operator=(const ManagedSettingsStore&) = delete;

  // Removes every setting of this store.
  void clearAllSettings();
  const std::string& name() const { return storage_->name(); }

 private:
  std::shared_ptr<detail::ManagedSettingsStorage> storage_;

 public:
  ShieldSettings shield;
  ApplicationSettings application;
  WebContentSettings webContent;
};

}  // namespace platform::screentime
