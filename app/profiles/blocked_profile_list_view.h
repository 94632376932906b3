#pragma once
// Every blocking profile in the user's order: open one in the editor, create one (guided or
// with the full editor) while no session runs, reorder and delete in edit mode, and export
// the sessions. The running profile and password-protected profiles are never deleted here.

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

enum class ProfileCreationDestination { guided, advanced };

struct BlockedProfileListView {
  using WelcomeCard = std::function<platform::ui::View(std::function<void()> onGuidedTap,
                                                       std::function<void()> onAdvancedTap)>;

  // The shared container's main context; outlives the screen.
  platform::data::ModelContext* context = nullptr;
  // The first-profile card shown while there is no profile; the home screen lends its own.
  WelcomeCard welcome;
  // Handed to the profile editor.
  std::function<platform::ui::View(const BlockedProfiles::Ptr&)> insights;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // What a delete of rows comes to.
  struct DeleteOutcome {
    enum class Kind { deleted, activeProfileRefused, lockedProfileRefused, failed };
    Kind kind = Kind::deleted;
    BlockedProfiles::Ptr lockedProfile;  // for lockedProfileRefused
    std::string error;                   // for failed
  };
  // Deletes the profiles at `offsets` of `profiles` (as displayed) and renumbers the rest,
  // unless one of them runs or is protected by a password.
  static DeleteOutcome deleteProfiles(const std::vector<BlockedProfiles::Ptr>& profiles,
                                      const std::vector<int>& offsets,
                                      platform::data::ModelContext& context);
  // Moves the rows at `from` before the row at `to` and stores every profile's new position.
  // Returns the failure's text, if any.
  static std::optional<std::string> moveProfiles(std::vector<BlockedProfiles::Ptr> profiles,
                                                 const std::vector<int>& from, int to,
                                                 platform::data::ModelContext& context);
};

}  // namespace murvi
