// Profile store operations, queries and the profile's app-group snapshot.

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/profile_edit_authorization.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/strategy_timer_data.h"
#include "platform/data/model_error.h"
#include "platform/data/signal.h"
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

BlockedProfiles::Ptr BlockedProfiles::duplicateProfile(
    const Ptr& source, ModelContext& context, const std::string& newName,
    const ProfileEditAuthorization* authorization) {
  ProfileEditAuthorization::requireAuthorization(*source, authorization);
  Parameters in;
  in.order = nextOrder(context);
  in.selectedActivity = source->selectedActivity();
  in.blockingStrategyId =
      source->blockingStrategyId().value_or(StrategyCatalogue::kNFCBlockingStrategyId);
  in.strategyData = source->strategyData();
  in.askForStartSettings = source->askForStartSettings();
  in.enableLiveActivity = source->enableLiveActivity();
  in.reminderTimeInSeconds = source->reminderTimeInSeconds();
  in.customReminderMessage = source->customReminderMessage();
  in.enableBreaks = source->enableBreaks();
  in.breakTimeInMinutes = source->breakTimeInMinutes();
  in.allowMultipleBreaks = source->allowMultipleBreaks();
  in.enableStrictMode = source->enableStrictMode();
  in.enableBlockAppInstallation = source->enableBlockAppInstallation();
  in.enableAllowMode = source->enableAllowMode();
  in.enableAllowModeDomains = source->enableAllowModeDomains();
  in.enableSafariBlocking = source->enableSafariBlocking();
  in.enableAdultContentBlocking = source->enableAdultContentBlocking();
  in.enableMacSync = source->enableMacSync();
  in.domains = source->domains();
  in.physicalUnblockItems = source->physicalUnblockItems();
  in.schedule = source->schedule();
  in.enableEmergencyUnblock = source->enableEmergencyUnblock();
  in.enableHardMode = source->enableHardMode();
  in.hardModeDurationInMinutes = source->hardModeDurationInMinutes();
  in.name = newName;
  in.disableBackgroundStops = false;
  auto copy = create(in);
  copy->setEditLockCredential(source->editLockCredential());
  context.insert(copy);
  context.save();
  return copy;
}

namespace {

// What a deletion changes outside the store (the extensions' snapshot, the schedule, the
// restrictions of its running session) waits for the save that removes the profile: a failed
// save must not leave a stored profile that the extensions and the system no longer know.
class PendingDeletionEffects {
 public:
  static PendingDeletionEffects& shared() {
    static PendingDeletionEffects pending;
    return pending;
  }

  void add(const ModelContext& context, const BlockedProfiles& profile,
           std::function<void()> effect) {
    std::lock_guard lock(mutex_);
    effects_[&context].push_back({profile.entity().name, std::move(effect), &profile});
  }

 private:
  struct Effect {
    std::string entity;
    std::function<void()> run;
    const BlockedProfiles* profile;
  };

  // A save runs the effects of the deletions it wrote. What else waited for the context is
  // dropped: every deletion is written by the context's next save, so an effect still waiting
  // belongs to a context that is gone (another one may since have its address).
  PendingDeletionEffects()
      : connection_(
            ModelContext::observeDidSave([this](const platform::data::DidSaveNotification& n) {
              std::vector<Effect> effects;
              {
                std::lock_guard lock(mutex_);
                auto found = effects_.find(n.context);
                if (found == effects_.end()) return;
                effects = std::move(found->second);
                effects_.erase(found);
              }
              for (auto& effect : effects) {
                platform::data::PersistentIdentifier id{effect.entity,
                                                        effect.profile->persistentIdentifier()};
                if (std::find(n.deleted.begin(), n.deleted.end(), id) != n.deleted.end()) {
                  effect.run();
                }
              }
            })) {}

  std::mutex mutex_;
  std::map<const ModelContext*, std::vector<Effect>> effects_;
  platform::data::Connection connection_;
};

}  // namespace

void BlockedProfiles::deleteProfile(const Ptr& profile, ModelContext& context,
                                    const ProfileEditAuthorization* authorization) {
  ProfileEditAuthorization::requireAuthorization(*profile, authorization);
  bool endedRunningSession = false;
  for (auto& session : profile->sessions()) {
    if (!session->endTime()) {
      session->endSession();
      endedRunningSession = true;
    }
  }
  for (auto& session : profile->sessions()) context.deleteModel(session);
  PendingDeletionEffects::shared().add(context, *profile, [profile, endedRunningSession] {
    // A deletion taken back (the context rolled back) leaves the profile as it was.
    if (!profile->isDeleted()) return;
    removeSnapshot(*profile);
    auto& hooks = ModelHooks::shared();
    if (hooks.removeScheduleTimerActivity) hooks.removeScheduleTimerActivity(*profile);
    if (endedRunningSession && hooks.liftRunningSessionEffects) {
      hooks.liftRunningSessionEffects(*profile);
    }
  });
  context.deleteModel(profile);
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
  s.id = id();
  s.name = name();
  s.selectedActivity = selectedActivity();
  s.createdAt = createdAt();
  s.updatedAt = updatedAt();
  s.blockingStrategyId = blockingStrategyId();
  s.strategyData = strategyData();
  s.order = order();
  s.enableLiveActivity = enableLiveActivity();
  s.reminderTimeInSeconds = reminderTimeInSeconds();
  s.customReminderMessage = customReminderMessage();
  s.enableBreaks = enableBreaks();
  s.breakTimeInMinutes = breakTimeInMinutes();
  s.allowMultipleBreaks = allowMultipleBreaks();
  s.enableStrictMode = enableStrictMode();
  s.enableBlockAppInstallation = enableBlockAppInstallation();
  s.enableAllowMode = enableAllowMode();
  s.enableAllowModeDomains = enableAllowModeDomains();
  s.enableSafariBlocking = enableSafariBlocking();
  s.enableAdultContentBlocking = enableAdultContentBlocking();
  s.enableMacSync = enableMacSync();
  s.domains = domains();
  s.physicalUnblockNFCTagId = std::nullopt;
  s.physicalUnblockQRCodeId = std::nullopt;
  s.physicalUnblockItems = physicalUnblockItems();
  s.schedule = schedule();
  s.disableBackgroundStops = disableBackgroundStops();
  s.enableEmergencyUnblock = enableEmergencyUnblock();
  return s;
}

void BlockedProfiles::updateSnapshot(const BlockedProfiles& profile) {
  SharedData::setProfileSnapshot(profile.id().uuidString(), profile.snapshot());
}

void BlockedProfiles::removeSnapshot(const BlockedProfiles& profile) {
  SharedData::removeProfileSnapshot(profile.id().uuidString());
}

}  // namespace murvi
