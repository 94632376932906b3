/*
 * Translates a profile into app shields, web shields, a web filter and app install and removal
 * rules, and lifts them again in full or for a break. Both shorter ways in lead to the
 * four-argument activateRestrictions: one hands over the profile's own selection, the other first
 * works the grants into it. That method assigns a value or nil to every setting it handles,
 * whichever branch runs, so the outcome does not depend on what was in force before. Each apply or
 * lift does its writes inside one writeManagedSettingsTogether call.
 */
#include "core/enforcement/app_blocker_util.h"

#include "platform/foundation/console.h"
#include "platform/screentime/managed_settings_batch.h"

namespace murvi {

using platform::screentime::ActivityCategoryPolicy;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::FilterPolicy;
using platform::screentime::WebDomain;
using platform::screentime::WebDomainToken;

namespace {
// A profile without a domain list and one with an empty list both give an empty set; repeated
// entries collapse into one.
std::set<WebDomain> webDomainsOf(const SharedData::ProfileSnapshot& profile) {
  std::set<WebDomain> out;
  if (profile.domains) {
    for (const auto& text : *profile.domains) out.insert(WebDomain(text));
  }
  return out;
}

// Makes "nothing selected" an unset shield instead of a shield holding an empty list.
template <class T>
std::optional<std::set<T>> nilIfEmpty(const std::set<T>& set) {
  if (set.empty()) return std::nullopt;
  return set;
}
}  // namespace

AppBlockerUtil::AppBlockerUtil() : store_({kStoreName}) {}

void AppBlockerUtil::activateRestrictions(const SharedData::ProfileSnapshot& profile) {
  activateRestrictions(profile, profile.selectedActivity.applicationTokens,
                       profile.selectedActivity.categoryTokens, {});
}

void AppBlockerUtil::activateRestrictions(
    const SharedData::ProfileSnapshot& profile, const std::set<ApplicationToken>& applicationTokens,
    const std::set<ActivityCategoryToken>& categoryTokens,
    const std::set<ApplicationToken>& exceptApplicationTokens) {
  platform::foundation::printLine("Starting restrictions...");
  // The host never sees half of one profile's restrictions beside half of another's.
  platform::screentime::writeManagedSettingsTogether([&] {
    const auto& selection = profile.selectedActivity;
    auto& shield = store_.shield;

    if (profile.enableAllowMode) {
      // In allow mode the given apps are what stays open; categories and exceptions do not apply.
      shield.applicationCategories =
          ActivityCategoryPolicy<ApplicationToken>::all(applicationTokens);
      // The tokens are exceptions in this mode, so a block list left from an earlier apply would
      // shield the very apps meant to stay open.
      shield.applications = std::nullopt;
      if (profile.enableSafariBlocking) {
        shield.webDomainCategories =
            ActivityCategoryPolicy<WebDomainToken>::all(selection.webDomainTokens);
      } else {
        shield.webDomainCategories = std::nullopt;
      }
      shield.webDomains = std::nullopt;
    } else {
      shield.applications = nilIfEmpty(applicationTokens);
      if (!categoryTokens.empty()) {
        shield.applicationCategories = ActivityCategoryPolicy<ApplicationToken>::specific(
            categoryTokens, exceptApplicationTokens);
      } else {
        shield.applicationCategories = std::nullopt;
      }
      if (profile.enableSafariBlocking) {
        // Taken from the profile's selection, not from categoryTokens, so granting a category does
        // not change this setting.
        shield.webDomainCategories =
            ActivityCategoryPolicy<WebDomainToken>::specific(selection.categoryTokens, {});
        shield.webDomains = selection.webDomainTokens;
      } else {
        shield.webDomainCategories = std::nullopt;
        shield.webDomains = std::nullopt;
      }
    }

    // The first matching mode wins: with both allow mode for domains and adult blocking on, the
    // domains are the ones let through and the adult filter is not used.
    auto domains = webDomainsOf(profile);
    if (profile.enableAllowModeDomains) {
      store_.webContent.blockedByFilter = FilterPolicy::all(domains);
    } else if (profile.enableAdultContentBlocking.value_or(false)) {
      // Here the profile's domains are blocked on top of the automatic filter, with no exceptions.
      store_.webContent.blockedByFilter = FilterPolicy::automatic(domains, {});
    } else if (!domains.empty()) {
      store_.webContent.blockedByFilter = FilterPolicy::specific(domains);
    } else {
      store_.webContent.blockedByFilter = std::nullopt;
    }

    // Written when false too, so a profile without strict mode releases a denial set by an earlier
    // one.
    store_.application.denyAppRemoval = profile.enableStrictMode;
    store_.application.denyAppInstallation = profile.enableBlockAppInstallation;
  });
}

// Grants widen the allowed set in allow mode and shrink the blocked set otherwise. With apps A and
// B blocked and A granted, B stays in the list and A is also passed on as an exception.
void AppBlockerUtil::activateRestrictionsWithGrants(
    const SharedData::ProfileSnapshot& profile,
    const std::set<ApplicationToken>& grantedApplications,
    const std::set<ActivityCategoryToken>& grantedCategories) {
  const auto& selection = profile.selectedActivity;
  std::set<ApplicationToken> applications;
  std::set<ActivityCategoryToken> categories;
  if (profile.enableAllowMode) {
    applications = selection.applicationTokens;
    applications.insert(grantedApplications.begin(), grantedApplications.end());
    categories = selection.categoryTokens;
  } else {
    applications = selection.applicationTokens;
    for (const auto& granted : grantedApplications) applications.erase(granted);
    categories = selection.categoryTokens;
    for (const auto& granted : grantedCategories) categories.erase(granted);
  }
  // Erasing a granted app from the list is not enough: a selected category that contains it would
  // still shield it, hence the exceptions.
  activateRestrictions(profile, applications, categories, grantedApplications);
}

void AppBlockerUtil::deactivateRestrictions() {
  platform::foundation::printLine("Stoping restrictions...");
  platform::screentime::writeManagedSettingsTogether([&] {
    store_.shield.applications = std::nullopt;
    store_.shield.applicationCategories = std::nullopt;
    store_.shield.webDomains = std::nullopt;
    store_.shield.webDomainCategories = std::nullopt;
    store_.application.denyAppRemoval = false;
    store_.application.denyAppInstallation = false;
    store_.webContent.blockedByFilter = std::nullopt;
    store_.clearAllSettings();
  });
}

void AppBlockerUtil::deactivateRestrictionsForBreak(const SharedData::ProfileSnapshot& profile) {
  platform::foundation::printLine(std::string("Stopping restrictions for break (strict mode: ") +
                                  (profile.enableStrictMode ? "true" : "false") + ")...");
  platform::screentime::writeManagedSettingsTogether([&] {
    store_.shield.applications = std::nullopt;
    store_.shield.applicationCategories = std::nullopt;
    store_.shield.webDomains = std::nullopt;
    store_.shield.webDomainCategories = std::nullopt;
    store_.webContent.blockedByFilter = std::nullopt;
    store_.application.denyAppInstallation = false;
    // In strict mode the value already in the store is left alone, which is also why this method
    // does not call clearAllSettings.
    if (!profile.enableStrictMode) store_.application.denyAppRemoval = false;
  });
}

}  // namespace murvi
