#pragma once
// A picture of the temporary-access state taken at one moment: the stored allowance and
// grants, the shared running session, the temporary-access settings of every profile that uses
// them (in the store and in the app group) and the monitored device activities, with the
// checks that tell whether the app, the extensions and the scheduler agree. Taking it reads
// only; nothing in it enforces anything.

#include <optional>
#include <string>
#include <vector>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/blocked_profiles.h"
#include "core/model/shared_data.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "platform/screentime/device_activity_name.h"

namespace murvi {

struct SoftUnblockDiagnostics {
  struct ProfileConfiguration {
    platform::foundation::UUID id;
    std::string name;
    std::optional<std::string> modelStrategyId;
    std::optional<platform::foundation::Data> modelStrategyData;
    std::optional<SharedData::ProfileSnapshot> sharedSnapshot;

    std::optional<SoftUnblockStrategyData> decodedModelStrategyData() const;
    std::optional<SoftUnblockStrategyData> decodedSharedStrategyData() const;
    bool strategyConfigurationMatches() const;
  };

  platform::foundation::Date capturedAt;
  SoftUnblockGrantStore::DebugSnapshot store;
  std::optional<SharedData::SessionSnapshot> sharedSession;
  std::vector<ProfileConfiguration> profileConfigurations;
  std::vector<platform::screentime::DeviceActivityName> activities;

  static SoftUnblockDiagnostics capture(platform::foundation::Date now,
                                        const std::vector<BlockedProfiles::Ptr>& profiles);

  std::vector<platform::screentime::DeviceActivityName> grantActivities() const;
  bool grantMatchesActiveSession(const SoftUnblockGrant& grant) const;
  bool isExpired(const SoftUnblockGrant& grant) const;
  int effectiveGrantCount() const;
  int expiredGrantCount() const;
  int orphanedGrantCount() const;
  bool hasStoredGrant(const platform::screentime::DeviceActivityName& activity) const;
  // Maximum minus used opens of the stored allowance, never below 0.
  std::optional<std::int64_t> remainingUnblocks() const;
  bool sharedSessionMatches() const;

  std::string markdownReport() const;

  // An FNV-1a hash of the resource's token as the JSON encoder writes it, and its length.
  static std::string tokenFingerprint(const SoftUnblockResource& resource);
  // Internet date and time in UTC without fractions.
  static std::string dateText(platform::foundation::Date date);
  // "Never", or "Every N hours".
  static std::string resetIntervalText(std::optional<std::int64_t> hours);
  // An interval bound as the current calendar resolves it, else its components' own text.
  static std::string intervalBoundText(const platform::foundation::DateComponents& components);
};

}  // namespace murvi
