// Profile duplication and deletion: the two store operations a locked profile allows only with
// its password. Kept apart from the profile's queries so that a program that only reads
// profiles (the widget) does not link the password derivation.

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/profile_edit_authorization.h"
#include "core/model/profile_name.h"
#include "platform/data/signal.h"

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
  PendingDeletionEffects::shared().add(
      context, *profile, [profile, endedRunningSession, hooks = ModelHooks::of(&context)] {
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
