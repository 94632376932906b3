#pragma once
// The sheet in which the user picks one profile and starts it with "Go". It warns while a
// session already runs; then rows can still be chosen but "Go" does nothing.

#include <functional>
#include <optional>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct StartProfilePickerView {
  using UUID = platform::foundation::UUID;

  std::vector<BlockedProfiles::Ptr> profiles;
  bool isBlocking = false;
  std::optional<UUID> activeSessionProfileId;
  std::optional<UUID> startingProfileId;
  std::function<void(const BlockedProfiles::Ptr&)> onGoTapped;

  // The row the sheet opens on: the linked profile when listed, else the first; none when empty.
  static std::optional<UUID> initialSelection(const std::vector<BlockedProfiles::Ptr>& profiles,
                                              const std::optional<UUID>& startingProfileId);
  static BlockedProfiles::Ptr profileWithId(const std::vector<BlockedProfiles::Ptr>& profiles,
                                            const std::optional<UUID>& id);

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
