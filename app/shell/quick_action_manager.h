#pragma once
// Keeps the home-screen quick actions in step with the first four profiles and turns a chosen
// quick action into a pending profile for the home screen, which starts it and clears it.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/ui/observable.h"

namespace platform::app {
struct ShortcutItem;
}  // namespace platform::app

namespace murvi {

class QuickActionManager : public platform::ui::Observable {
 public:
  static constexpr const char* kStartProfileType = "com.murvi.quickaction.startProfile";
  static constexpr const char* kProfileIdKey = "profileId";

  struct ProfileSnapshot {
    platform::foundation::UUID id;
    std::string name;
    bool operator==(const ProfileSnapshot&) const = default;
  };

  static QuickActionManager& shared();

  platform::ui::Published<std::optional<platform::foundation::UUID>> pendingProfileId{this,
                                                                                      std::nullopt};

  // Replaces the app's quick actions with one per snapshot, for the first four.
  void updateShortcutItems(const std::vector<ProfileSnapshot>& profiles);
  // True when the item is a start-profile action with a valid profile UUID (now pending).
  bool handleShortcutItem(const platform::app::ShortcutItem& item);

  static platform::app::ShortcutItem shortcutItem(const ProfileSnapshot& profile);
};

}  // namespace murvi
