#pragma once
// The "Profiles" section of the home screen: a "Manage" header over one card with a row per
// profile (its summary, a small weekly chart when the row is wide enough, and a menu with
// insights, edit and start or stop). It owns no data and only reports through its callbacks.

#include <functional>
#include <optional>
#include <vector>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/shared_list.h"
#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeProfilesListView {
  using ProfileAction = std::function<void(const BlockedProfiles::Ptr&)>;

  platform::foundation::SharedList<BlockedProfiles::Ptr> profiles;
  bool isBlocking = false;
  std::optional<platform::foundation::UUID> activeSessionProfileId;
  double elapsedTime = 0;
  bool isPauseActive = false;
  bool isHardModeActionLocked = false;
  std::function<void()> onManageTapped;
  ProfileAction onStartTapped;
  ProfileAction onStopTapped;
  ProfileAction onEditTapped;
  ProfileAction onStatsTapped;
  std::optional<platform::foundation::UUID> selectedProfileId;
  ProfileAction onSelectProfile;  // empty: tapping a row's summary edits the profile

  // What the stop item of the running profile's menu reads, and whether it is enabled.
  struct StopItem {
    std::string title;
    std::string systemImage;
    bool isEnabled = false;
    bool operator==(const StopItem&) const = default;
  };
  static StopItem stopItem(const BlockedProfiles& profile, double elapsedTime, bool isPauseActive,
                           bool isHardModeActionLocked);
  // Rows wider than this show the mini chart.
  static constexpr double miniChartMinimumRowWidth = 343;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
