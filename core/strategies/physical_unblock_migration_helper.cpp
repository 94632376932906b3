#include "core/strategies/physical_unblock_migration_helper.h"

#include "core/model/blocked_profiles.h"
#include "core/model/shared_data.h"

namespace murvi {

namespace {
bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

// The profiles that still hold an identifier of the older form: at a launch there are few or
// none, and reading every profile for them would cost as much as the store is large before the
// window is drawn.
std::vector<BlockedProfiles::Ptr> profilesWithOldIdentifiers(
    platform::data::ModelContext& context) {
  using platform::data::Predicate;
  return context.fetch<BlockedProfiles>(
      {Predicate::notNull(BlockedProfiles::kPhysicalUnblockNFCTagId) ||
           Predicate::notNull(BlockedProfiles::kPhysicalUnblockQRCodeId),
       {},
       {}});
}

}  // namespace

void PhysicalUnblockMigrationHelper::migrate(platform::data::ModelContext& context) {
  auto profiles = profilesWithOldIdentifiers(context);
  std::vector<BlockedProfiles::Ptr> changed;
  for (auto& profile : profiles) {
    auto nfc = profile->physicalUnblockNFCTagId();
    auto qr = profile->physicalUnblockQRCodeId();
    if (!hasText(nfc) && !hasText(qr)) continue;
    if (!profile->physicalUnblockItems()) {
      auto items = PhysicalUnblockItem::resolvedItems(std::nullopt, nfc, qr);
      // Identifiers that normalise to nothing are kept as they are.
      if (!items || items->empty()) continue;
      profile->setPhysicalUnblockItems(items);
    }
    profile->setPhysicalUnblockNFCTagId(std::nullopt);
    profile->setPhysicalUnblockQRCodeId(std::nullopt);
    changed.push_back(profile);
  }
  if (changed.empty()) return;
  context.save();
  for (auto& profile : changed) {
    SharedData::setProfileSnapshot(profile->id().uuidString(), profile->snapshot());
  }
}

}  // namespace murvi
