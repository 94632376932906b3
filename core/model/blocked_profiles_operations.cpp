// Profile store operations, queries and the profile's app-group snapshot.

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/profile_fields.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/strategy_timer_data.h"
#include "platform/data/model_container.h"
#include "platform/data/model_error.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::data::ModelContext;
using platform::data::Predicate;

namespace {

// The version of a context's store as this process sees it: SQLite's data version moves with
// the commits of other connections (other programs), the count with the saves of this process.
std::uint64_t storeVersion(ModelContext& context) {
  static std::atomic<std::uint64_t> saves{0};
  // Connected before the first fetch it must tell from a later one.
  static const platform::data::Connection counting = ModelContext::observeDidSave(
      [](const platform::data::DidSaveNotification&) { saves.fetch_add(1); });
  auto stmt = context.container().database().cached("PRAGMA data_version");
  stmt->step();
  return (static_cast<std::uint64_t>(stmt->int64(0)) << 32) + saves.load();
}

// The last list of profiles fetched on this thread (a context belongs to one thread), as long
// as its store has not moved: the screens, the shortcuts and the launch read it several times
// for one frame, and each fetch costs as much as the store holds. Weak, so that it keeps no
// profile alive that the program let go of.
struct ProfilesFetched {
  std::uint64_t context = 0;
  std::uint64_t version = 0;
  std::vector<std::weak_ptr<BlockedProfiles>> profiles;
};
thread_local ProfilesFetched lastProfiles;

}  // namespace

std::vector<BlockedProfiles::Ptr> BlockedProfiles::fetchProfiles(ModelContext& context) {
  // Unsaved changes are merged into a fetch and may reorder it: only a clean context's fetch
  // stands for the store's version.
  const bool clean = !context.hasChanges();
  const std::uint64_t version = clean ? storeVersion(context) : 0;
  if (clean && lastProfiles.context == context.serial() && lastProfiles.version == version) {
    std::vector<Ptr> kept;
    kept.reserve(lastProfiles.profiles.size());
    for (const auto& weak : lastProfiles.profiles) {
      auto profile = weak.lock();
      if (!profile) break;
      kept.push_back(std::move(profile));
    }
    if (kept.size() == lastProfiles.profiles.size()) return kept;
  }
  auto profiles =
      context.fetch<BlockedProfiles>({std::nullopt, {{kOrder, true}, {kCreatedAt, false}}, {}});
  lastProfiles = {};
  if (clean) {
    lastProfiles.context = context.serial();
    lastProfiles.version = version;
    lastProfiles.profiles.assign(profiles.begin(), profiles.end());
  }
  return profiles;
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
  auto& hook = ModelHooks::of(modelContext()).hasActiveScheduleTimerActivity;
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
