#pragma once
// The sheet on which a profile's edit-lock password is set, changed or entered. Setting and
// changing make and store a new credential; unlocking checks the password and hands the
// authorization to the editor. The slow hashing runs off the interface thread as one
// cancellable operation, dropped when the app leaves the foreground or a session starts.

#include <functional>
#include <memory>
#include <string>

#include "core/model/blocked_profiles.h"
#include "core/model/profile_edit_authorization.h"
#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

enum class ProfilePasswordMode { setup, unlock, change };
std::string_view rawValue(ProfilePasswordMode mode);  // "setup", "unlock", "change"

struct ProfilePasswordView {
  enum class Field { password, confirmation };

  BlockedProfiles::Ptr profile;
  ProfilePasswordMode mode = ProfilePasswordMode::setup;
  // The editor's authorization: needed to store a new password for a locked profile, and
  // revoked once one is stored.
  ProfileEditAuthorization::Ptr authorization;
  std::function<void(ProfileEditAuthorization::Ptr)> onUnlock;
  platform::data::ModelContext* context = nullptr;

  // Needs the ThemeManager and the StrategyManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // Submissions whose result has not reached the main thread yet, cancelled ones included.
  static std::size_t runningOperations();

  // Equal as typed, where canonically equivalent spellings count as equal.
  static bool passwordsMatch(const std::string& a, const std::string& b);
};

}  // namespace murvi
