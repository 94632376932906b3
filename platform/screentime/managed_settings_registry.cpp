/*
 * Answers the host's questions about restrictions by asking the named stores in turn. storeNames()
 * and dump() query the settings table directly, while the yes-or-no checks go through anyStore(),
 * which opens a ManagedSettingsStore per name and stops at the first one that says yes. Each get()
 * is a separate read, so an answer may be put together from several reads.
 */
#include "platform/screentime/managed_settings_registry.h"

#include "platform/foundation/json_coding.h"
#include "platform/screentime/filter_policy.h"
#include "platform/screentime/managed_settings_store.h"

namespace platform::screentime {

using foundation::Json;
using foundation::SqliteDatabase;

std::vector<std::string> ManagedSettingsRegistry::storeNames() {
  std::vector<std::string> names;
  detail::withManagedSettingsDatabase([&](SqliteDatabase& db) {
    auto stmt = db.prepare("SELECT DISTINCT store FROM settings ORDER BY store");
    while (stmt.step()) names.push_back(stmt.text(0));
  });
  return names;
}

Json ManagedSettingsRegistry::dump() {
  Json all = Json::object();
  detail::withManagedSettingsDatabase([&](SqliteDatabase& db) {
    auto stmt = db.prepare("SELECT store, setting, value FROM settings ORDER BY store, setting");
    while (stmt.step()) {
      Json value = Json::parse(stmt.text(2), nullptr, false);
      // A value that is not JSON shows up as null, so its setting still appears in the dump.
      all[stmt.text(0)][stmt.text(1)] = value.is_discarded() ? Json() : value;
    }
  });
  return all;
}

namespace {
template <class F>
bool anyStore(F&& test) {
  // The list is complete before the first store is opened; a store emptied in between reads as nil
  // and imposes nothing.
  for (const auto& name : ManagedSettingsRegistry::storeNames()) {
    ManagedSettingsStore store({name});
    if (test(store)) return true;
  }
  return false;
}

bool tokenMatchesHost(const WebDomainToken& token, const std::string& host) {
  return hostMatchesDomain(host, token.identifier());
}
}  // namespace

bool ManagedSettingsRegistry::isApplicationShielded(
    const ApplicationToken& app, const std::optional<ActivityCategoryToken>& category) {
  return anyStore([&](ManagedSettingsStore& store) {
    // A direct listing decides before the category policy is read, so that policy's exemptions
    // cannot lift it.
    if (auto apps = store.shield.applications.get(); apps && apps->count(app)) return true;
    auto policy = store.shield.applicationCategories.get();
    return policy && policy->covers(app, category);
  });
}

bool ManagedSettingsRegistry::isCategoryShielded(const ActivityCategoryToken& category) {
  return anyStore([&](ManagedSettingsStore& store) {
    auto policy = store.shield.applicationCategories.get();
    return policy && policy->coversCategory(category);
  });
}

bool ManagedSettingsRegistry::isWebDomainShielded(
    const std::string& host, const std::optional<ActivityCategoryToken>& category) {
  return anyStore([&](ManagedSettingsStore& store) {
    if (auto domains = store.shield.webDomains.get()) {
      for (const auto& token : *domains) {
        if (tokenMatchesHost(token, host)) return true;
      }
    }
    auto policy = store.shield.webDomainCategories.get();
    if (!policy) return false;
    for (const auto& exempt : policy->except) {
      if (tokenMatchesHost(exempt, host)) return false;
    }
    return policy->covers(WebDomainToken::forIdentifier(host), category);
  });
}

bool ManagedSettingsRegistry::isWebDomainFiltered(const std::string& host) {
  return anyStore([&](ManagedSettingsStore& store) {
    auto filter = store.webContent.blockedByFilter.get();
    return filter && filter->blocks(host);
  });
}

bool ManagedSettingsRegistry::isAppRemovalDenied() {
  // An optional compared with true is false both for nil and for a stored false.
  return anyStore(
      [](ManagedSettingsStore& s) { return s.application.denyAppRemoval.get() == true; });
}

bool ManagedSettingsRegistry::isAppInstallationDenied() {
  return anyStore(
      [](ManagedSettingsStore& s) { return s.application.denyAppInstallation.get() == true; });
}

}  // namespace platform::screentime
