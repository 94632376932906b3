#pragma once
// The one writer of Screen Time restrictions: turns a profile's snapshot into the settings of
// the shared named store and lifts them again. Every owner makes its own; they all address the
// same store, so the restrictions in force are those written last, for whichever profile.

#include <set>

#include "core/model/shared_data.h"
#include "platform/screentime/managed_settings_store.h"

namespace murvi {

class AppBlockerUtil {
 public:
  static constexpr const char* kStoreName = "murviAppRestrictions";

  AppBlockerUtil();

  // Writes every setting the adapter owns for the profile, nil where the profile asks for
  // none, so no shield of an earlier profile survives the apply.
  void activateRestrictions(
      const SharedData::ProfileSnapshot& profile,
      const std::set<platform::screentime::ApplicationToken>& applicationTokens,
      const std::set<platform::screentime::ActivityCategoryToken>& categoryTokens,
      const std::set<platform::screentime::ApplicationToken>& exceptApplicationTokens);
  // The common call: the profile's own selection, no exceptions.
  void activateRestrictions(const SharedData::ProfileSnapshot& profile);
  // As above with granted apps and categories let through.
  void activateRestrictionsWithGrants(
      const SharedData::ProfileSnapshot& profile,
      const std::set<platform::screentime::ApplicationToken>& grantedApplications,
      const std::set<platform::screentime::ActivityCategoryToken>& grantedCategories);
  void deactivateRestrictions();
  // Lifts shields and filter for a break or pause; strict mode keeps app removal denied.
  void deactivateRestrictionsForBreak(const SharedData::ProfileSnapshot& profile);

  platform::screentime::ManagedSettingsStore& store() { return store_; }

 private:
  platform::screentime::ManagedSettingsStore store_;
};

}  // namespace murvi
