// Profile store operations, queries and the profile's app-group snapshot.

#include <algorithm>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/profile_fields.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/strategy_timer_data.h"
#include "platform/data/model_error.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::data::ModelContext;
using platform::data::Predicate;

std::vector<BlockedProfiles::Ptr> BlockedProfiles::fetchProfiles(ModelContext& context) {
  return context.fetch<BlockedProfiles>({std::nullopt, {{kOrder, true}, {kCreatedAt, false}}, {}});
}

BlockedProfiles::Ptr BlockedProfiles::findProfile(const UUID& id, ModelContext& context) {
  auto found = context.fetch<BlockedProfiles>({Predicate::equal(kId, id.uuidString()), {}, {}});
  return found.empty() ? nullptr : found.front();
}

std::int64_t BlockedProfiles::nextOrder(ModelContext& context) {
  try {
    auto profiles = context.fetch<BlockedProfiles>({std::nullopt, {{kOrder, false}}, {}});
    return profiles.empty() ? 0 : profiles.front()->order() + 1;
  } catch (const platform::data::ModelError&) {
    // Ignored: a new profile then simply goes first.
    return 0;
  }
}

void BlockedProfiles::reorderProfiles(const std::vector<Ptr>& profiles, ModelContext& context) {
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    profiles[i]->setOrder(static_cast<std::int64_t>(i));
  }
  context.save();
}

bool BlockedProfiles::hasPhysicalUnblockItem(PhysicalUnblockItem::PhysicalUnblockType type) const {
  auto items = physicalUnblockItems();
  if (!items) return false;
  return std::any_of(items->begin(), items->end(), [&](const auto& i) { return i.type == type; });
}

bool BlockedProfiles::matchesPhysicalUnblockCode(
    const std::string& scannedCode, PhysicalUnblockItem::PhysicalUnblockType type) const {
  auto items = physicalUnblockItems();
  if (!items) return false;
  const auto scanned = PhysicalUnblockItem::normalizedCodeValue(scannedCode, type);
  for (const auto& item : *items) {
    if (item.type != type) continue;
    if (PhysicalUnblockItem::normalizedCodeValue(item.codeValue, item.type) == scanned) return true;
  }
  return false;
}

bool BlockedProfiles::shouldAskForStartSettings() const {
  return askForStartSettings() || !strategyData();
}

bool BlockedProfiles::isStopButtonAvailable(double elapsedSeconds) const {
  auto data = strategyData();
  if (!data) return true;
  auto timer = platform::foundation::decodeFromData<StrategyTimerData>(*data);
  if (!timer || !timer->hideStopButton) return true;
  return elapsedSeconds >= static_cast<double>(timer->durationInMinutes) * 60;
}

bool BlockedProfiles::supportsHardMode() const {
  return !StrategyCatalogue::entryForProfile(blockingStrategyId()).hasTimer;
}

bool BlockedProfiles::isScheduleOutOfSync() const {
  auto s = schedule();
  if (!s || s->days.empty()) return false;
  auto& hook = ModelHooks::shared().hasActiveScheduleTimerActivity;
  return hook && !hook(*this);
}

SharedData::ProfileSnapshot BlockedProfiles::snapshot() const {
  SharedData::ProfileSnapshot s;
  profile_fields::forEachSnapshotField(
      [&](const auto& field) { s.*field.snapshot = (this->*field.get)(); });
  // The extensions know a profile's tags by its items alone; the ids older versions stored are
  // not passed on.
  s.physicalUnblockNFCTagId = std::nullopt;
  s.physicalUnblockQRCodeId = std::nullopt;
  return s;
}

void BlockedProfiles::updateSnapshot(const BlockedProfiles& profile) {
  SharedData::setProfileSnapshot(profile.id().uuidString(), profile.snapshot());
}

void BlockedProfiles::removeSnapshot(const BlockedProfiles& profile) {
  SharedData::removeProfileSnapshot(profile.id().uuidString());
}

}  // namespace murvi
