// Profile duplication and deletion: the two store operations a locked profile allows only with
// its password. Kept apart from the profile's queries so that a program that only reads
// profiles (the widget) does not link the password derivation.

#include <algorithm>
#include <stdexcept>

#include "core/model/after_next_save.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/profile_edit_authorization.h"
#include "core/model/profile_name.h"

namespace murvi {

using platform::data::ModelContext;

BlockedProfiles::Ptr BlockedProfiles::duplicateProfile(
    const Ptr& source, ModelContext& context, const std::string& newName,
    const ProfileEditAuthorization* authorization) {
  ProfileEditAuthorization::requireAuthorization(*source, authorization);
  if (auto problem = ProfileName::problem(newName)) throw std::invalid_argument(*problem);
  const std::string name = ProfileName::cleaned(newName);
  Parameters in = source->parameters();
  in.name = name;
  in.order = nextOrder(context);
  in.disableBackgroundStops = false;
  auto copy = create(in);
  copy->setEditLockCredential(source->editLockCredential());
  context.insert(copy);
  context.save();
  return copy;
}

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
  // What the deletion changes outside the store (the extensions' snapshot, the schedule, the
  // restrictions of its running session) waits for the save that removes the profile: a failed
  // save must not leave a stored profile that the extensions and the system no longer know.
  afterNextSave(
      context, [profile, endedRunningSession, hooks = ModelHooks::of(&context),
                entity = profile->entity().name](const platform::data::DidSaveNotification& n) {
        const platform::data::PersistentIdentifier id{entity, profile->persistentIdentifier()};
        if (std::find(n.deleted.begin(), n.deleted.end(), id) == n.deleted.end()) return;
        // A deletion taken back (the context rolled back) leaves the profile as it was.
        if (!profile->isDeleted()) return;
        removeSnapshot(*profile);
        if (hooks.removeScheduleTimerActivity) hooks.removeScheduleTimerActivity(*profile);
        if (endedRunningSession && hooks.liftRunningSessionEffects) {
          hooks.liftRunningSessionEffects(*profile);
        }
      });
  context.deleteModel(profile);
}

}  // namespace murvi
