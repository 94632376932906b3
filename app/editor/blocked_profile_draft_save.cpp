// Writing a draft into the store: the existing profile or a new one, then the app-group
// snapshot and the weekly schedule, both only once the store holds the change.
#include <iostream>

#include "app/editor/blocked_profile_draft.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/profile_edit_authorization.h"
#include "core/model/profile_name.h"
#include "platform/data/model_context.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

namespace {

using platform::foundation::Clock;

// What preparation settles before the first field is written.
struct PreparedValues {
  std::optional<std::uint32_t> reminderTimeInSeconds;
  std::optional<std::vector<PhysicalUnblockItem>> physicalUnblockItems;
  bool enableBreaks = false;
  bool allowMultipleBreaks = false;
  bool enableHardMode = false;
};

}  // namespace

BlockedProfiles::Ptr BlockedProfileDraft::save(const BlockedProfiles::Ptr& existing,
                                               platform::data::ModelContext& context,
                                               const ProfileEditAuthorization* authorization) {
  if (existing) ProfileEditAuthorization::requireAuthorization(*existing, authorization);
  // Refused before anything changes: the seconds would wrap in the stored 32-bit field.
  if (enableReminder.get() &&
      (reminderTimeInMinutes.get() < 0 || reminderTimeInMinutes.get() > kMaximumReminderMinutes)) {
    throw ProfileDraftError(ProfileDraftError::Kind::reminderTimeOutOfRange);
  }
  // A name stored before names were bounded may be kept as it is while other fields change.
  const std::string storedName = ProfileName::cleaned(name.get());
  if (auto problem = ProfileName::problem(storedName)) {
    if (!existing || existing->name() != name.get()) {
      throw ProfileDraftError(ProfileDraftError::Kind::nameTooLong, *problem);
    }
  }

  fillDefaultStrategyData();
  schedule.modify([](BlockedProfileSchedule& s) { s.updatedAt = Clock::now(); });
  scheduleRegistrationError = std::nullopt;

  PreparedValues v;
  if (enableReminder.get())
    v.reminderTimeInSeconds = static_cast<std::uint32_t>(reminderTimeInMinutes.get() * 60);
  if (!physicalUnblockItems->empty()) v.physicalUnblockItems = physicalUnblockItems.get();
  v.enableBreaks = supportsBreaks() && enableBreaks.get();
  v.allowMultipleBreaks = v.enableBreaks && allowMultipleBreaks.get();
  v.enableHardMode = supportsHardMode() && enableHardMode.get();

  BlockedProfiles::Ptr profile = existing;
  if (profile) {
    if (profile->name() != name.get()) profile->setName(storedName);
    profile->setSelectedActivity(selectedActivity);
    if (selectedStrategy()) profile->setBlockingStrategyId(selectedStrategy()->getIdentifier());
    profile->setStrategyData(strategyData);
    profile->setAskForStartSettings(askForStartSettings);
    profile->setEnableLiveActivity(enableLiveActivity);
    profile->setEnableBreaks(v.enableBreaks);
    profile->setBreakTimeInMinutes(breakTimeInMinutes);
    profile->setAllowMultipleBreaks(v.allowMultipleBreaks);
    profile->setEnableStrictMode(enableStrictMode);
    profile->setEnableBlockAppInstallation(enableBlockAppInstallation);
    profile->setEnableAllowMode(enableAllowMode);
    profile->setEnableAllowModeDomains(enableAllowModeDomain);
    profile->setEnableSafariBlocking(enableSafariBlocking);
    profile->setEnableAdultContentBlocking(enableAdultContentBlocking);
    profile->setEnableMacSync(enableMacSync);
    if (profile->enableMacSync()) {
      profile->setEnableAllowModeDomains(false);
      profile->setEnableAdultContentBlocking(false);
    }
    profile->setDomains(domains.get());
    profile->setSchedule(schedule.get());
    profile->setDisableBackgroundStops(disableBackgroundStops);
    profile->setEnableEmergencyUnblock(enableEmergencyUnblock);
    profile->setEnableHardMode(v.enableHardMode);
    profile->setHardModeDurationInMinutes(hardModeDurationInMinutes);
    profile->setPhysicalUnblockItems(PhysicalUnblockItem::normalizedItems(v.physicalUnblockItems));
    profile->setReminderTimeInSeconds(v.reminderTimeInSeconds);
    profile->setCustomReminderMessage(customReminderMessage.get());
    profile->setUpdatedAt(Clock::now());
    context.save();
  } else {
    // A record left behind by a failed attempt would otherwise be saved beside this one.
    if (unsavedNewProfile_) {
      context.deleteModel(unsavedNewProfile_);
      unsavedNewProfile_ = nullptr;
    }
    BlockedProfiles::Parameters in;
    in.name = storedName;
    in.selectedActivity = selectedActivity;
    in.blockingStrategyId = selectedStrategy() ? selectedStrategy()->getIdentifier()
                                               : std::string("NFCBlockingStrategy");
    in.strategyData = strategyData;
    in.askForStartSettings = askForStartSettings;
    in.order = BlockedProfiles::nextOrder(context);
    in.enableLiveActivity = enableLiveActivity;
    in.reminderTimeInSeconds = v.reminderTimeInSeconds;
    in.customReminderMessage = customReminderMessage.get();
    in.enableBreaks = v.enableBreaks;
    in.breakTimeInMinutes = breakTimeInMinutes;
    in.allowMultipleBreaks = v.allowMultipleBreaks;
    in.enableStrictMode = enableStrictMode;
    in.enableBlockAppInstallation = enableBlockAppInstallation;
    in.enableAllowMode = enableAllowMode;
    in.enableAllowModeDomains = enableAllowModeDomain;
    in.enableSafariBlocking = enableSafariBlocking;
    in.enableAdultContentBlocking = enableAdultContentBlocking;
    in.enableMacSync = enableMacSync;
    in.domains = domains.get();
    in.physicalUnblockItems = v.physicalUnblockItems;
    in.schedule = schedule.get();
    in.disableBackgroundStops = disableBackgroundStops;
    in.enableEmergencyUnblock = enableEmergencyUnblock;
    in.enableHardMode = v.enableHardMode;
    in.hardModeDurationInMinutes = hardModeDurationInMinutes;
    profile = BlockedProfiles::create(in);
    context.insert(profile);
    try {
      context.save();
    } catch (...) {
      unsavedNewProfile_ = profile;
      throw;
    }
  }

  // The extensions read the snapshot: it follows the store, so a failed save leaves them on
  // what is stored.
  BlockedProfiles::updateSnapshot(*profile);
  try {
    DeviceActivityCenterUtil::registerScheduleTimerActivity(*profile);
  } catch (const platform::screentime::DeviceActivityCenter::MonitoringError& e) {
    std::cout << "Failed to start monitoring: " << e.what() << std::endl;
    scheduleRegistrationError =
        std::string("The profile was saved, but its schedule could not be set: ") + e.what();
  }
  return profile;
}

}  // namespace murvi
