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

using platform::foundation::Clock;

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
  if (auto problem = ProfileName::problem(name.get())) {
    if (!existing || existing->name() != name.get()) {
      throw ProfileDraftError(ProfileDraftError::Kind::nameRefused, *problem);
    }
  }

  fillDefaultStrategyData();
  schedule.modify([](BlockedProfileSchedule& s) { s.updatedAt = Clock::now(); });
  scheduleRegistrationError = std::nullopt;

  BlockedProfiles::Parameters in = existing ? existing->parameters() : BlockedProfiles::defaults();
  writeInputs(in);
  in.name = existing && existing->name() == name.get() ? name.get() : storedName;

  BlockedProfiles::Ptr profile = existing;
  if (profile) {
    // A draft without a strategy leaves the stored one as it is.
    if (selectedStrategy()) profile->setBlockingStrategyId(selectedStrategy()->getIdentifier());
    profile->setParameters(in);
    profile->setUpdatedAt(Clock::now());
    context.save();
  } else {
    // A record left behind by a failed attempt would otherwise be saved beside this one.
    if (unsavedNewProfile_) {
      context.deleteModel(unsavedNewProfile_);
      unsavedNewProfile_ = nullptr;
    }
    in.blockingStrategyId = selectedStrategy() ? selectedStrategy()->getIdentifier()
                                               : std::string("NFCBlockingStrategy");
    in.order = BlockedProfiles::nextOrder(context);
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
