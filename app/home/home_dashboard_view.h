#pragma once
// The content of the home screen: header, alerts, the activity card, the profile list (or, with
// no profiles, the welcome card) and the launcher pinned at the bottom; on wide screens beside a
// column with one profile's insights. It owns no data: every tap leaves through a callback and
// the home screen decides what happens.

#include <functional>
#include <optional>
#include <vector>

#include "app/home/dashboard_insights_context.h"
#include "app/home/home_alert.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/foundation/shared_list.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeDashboardView {
  using ProfileAction = std::function<void(const BlockedProfiles::Ptr&)>;

  platform::foundation::SharedList<BlockedProfiles::Ptr> profiles;
  platform::foundation::SharedList<BlockedProfileSession::Ptr> sessions;  // completed ones
  std::vector<HomeAlert> alerts;
  std::function<void()> onSupportTapped;
  std::function<void()> onSettingsTapped;
  std::function<void(const HomeAlert&)> onAlertTapped;
  std::function<void()> onGuidedCreationTapped;
  std::function<void()> onAdvancedCreationTapped;
  std::function<void(const DashboardInsightsContext&)> onInsightsTapped;
  std::function<void()> onManageProfilesTapped;
  ProfileAction onStartProfile;
  ProfileAction onStopProfile;
  ProfileAction onEditProfile;
  ProfileAction onProfileInsightsTapped;
  std::function<void()> onLauncherTapped;
  std::function<void()> onActiveSessionTapped;
  // Pulling the profile column down: the home screen reloads the active session.
  std::function<void()> onRefresh;

  // The same profiles, sessions and alerts. The callbacks are left out: the home screen makes
  // each of them from its same state and managers at every evaluation, so a dashboard handed
  // the same lists keeps what it drew (and its callbacks) when the home screen changes only
  // what it presents.
  bool operator==(const HomeDashboardView& other) const;

  // Two columns only for a regular width class in a space wider than high.
  static bool usesTwoColumns(std::optional<platform::ui::SizeClass> horizontalSizeClass,
                             platform::ui::Size space);

  // Needs the StrategyManager and the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// The row with the app's title and the Support and Settings buttons.
struct HomeHeaderView {
  std::function<void()> onSupportTapped;
  std::function<void()> onSettingsTapped;
  bool showsSupportTitle = true;
  platform::ui::Font titleFont = platform::ui::Font::largeTitle();

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
