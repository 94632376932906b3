#include "app/home/home_dashboard_view.h"

#include "app/home/blocked_sessions_habit_tracker.h"
#include "app/home/home_alerts_view.h"
#include "app/home/home_profile_launcher.h"
#include "app/home/home_profiles_list_view.h"
#include "app/home/profile_screens.h"
#include "app/home/welcome.h"
#include "app/ui/app_title.h"
#include "app/ui/rounded_button.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::UUID;

View HomeHeaderView::body(Context&) const {
  return HStack({AppTitle{"Murvi", titleFont, Weight::bold, 16}.view().lineLimit(1).identifier(
                     "home-title"),
                 Spacer(),
                 HStack({RoundedButton{showsSupportTitle ? "Support" : "", onSupportTapped,
                                       Color::secondary().opacity(0.2), Color::gray(),
                                       Font::subheadline(), Weight::medium, std::nullopt,
                                       std::string("SupportStickerLogo")}
                             .view()
                             .accessibilityLabel("Support")
                             .identifier("home-support"),
                         RoundedButton{"", onSettingsTapped, Color::secondary().opacity(0.2),
                                       Color::gray(), Font::subheadline(), Weight::medium,
                                       std::string("gear"), std::nullopt}
                             .view()
                             .accessibilityLabel("Settings")
                             .identifier("home-settings")},
                        VerticalAlignment::center, 8)})
      .padding(Edge::trailing, 16)
      .padding(Edge::top, 16);
}

bool HomeDashboardView::usesTwoColumns(std::optional<SizeClass> horizontalSizeClass, Size space) {
  return horizontalSizeClass == SizeClass::regular && space.width > space.height;
}

View HomeDashboardView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto selectedProfileId = ctx.state<std::string>("selectedProfileId", "");
  const bool twoColumns = usesTwoColumns(ctx.env(env::horizontalSizeClass), ctx.proposedSize());

  // The chosen profile, else the first; none without profiles.
  BlockedProfiles::Ptr selectedProfile = profiles.empty() ? nullptr : profiles.front();
  // Looked up only once one was chosen: a frame reads no more profiles than it draws.
  if (auto chosen = UUID::fromString(selectedProfileId.get())) {
    for (const auto& p : profiles)
      if (p->id() == *chosen) selectedProfile = p;
  }
  ProfileAction selectProfile = [selectedProfileId](const BlockedProfiles::Ptr& p) {
    selectedProfileId.set(p->id().uuidString());
  };

  const auto session = strategy.activeSession.get();
  const bool isBlocking = strategy.isBlocking();
  const auto activeProfile = session ? session->blockedProfile() : nullptr;
  std::optional<UUID> activeProfileId;
  if (activeProfile) activeProfileId = activeProfile->id();
  const bool hardModeLocked = session && session->isHardModeLocked(ctx.now());

  auto guided = onGuidedCreationTapped;
  auto advanced = onAdvancedCreationTapped;
  // Creating a profile waits until no session runs.
  StrategyManager* manager = &strategy;
  auto guarded = [manager](std::function<void()> action) -> std::function<void()> {
    return [manager, action] {
      if (!manager->isBlocking() && action) action();
    };
  };

  auto profileColumn = [&](bool isSidebar) {
    std::vector<View> sections{
        HomeHeaderView{onSupportTapped, onSettingsTapped, !isSidebar,
                       isSidebar ? Font::title2() : Font::largeTitle()}
            .view(),
    };
    // Without alerts the section draws nothing, and takes no place in the column's spacing.
    if (!alerts.empty())
      sections.push_back(
          HomeAlertsView{alerts, onAlertTapped}.view().padding(Edge::horizontal, 16));
    if (profiles.empty()) {
      sections.push_back(
          Welcome{guarded(guided), guarded(advanced)}.view().padding(Edge::horizontal, 16));
    } else {
      if (!isSidebar)
        sections.push_back(
            BlockedSessionsHabitTracker{sessions, profiles, onInsightsTapped}.view().padding(
                Edge::horizontal, 16));
      sections.push_back(HomeProfilesListView{
          .profiles = profiles,
          .isBlocking = isBlocking,
          .activeSessionProfileId = activeProfileId,
          .elapsedTime = strategy.elapsedTime.get(),
          .isPauseActive = strategy.isPauseActive(),
          .isHardModeActionLocked = hardModeLocked,
          .onManageTapped = onManageProfilesTapped,
          .onStartTapped = onStartProfile,
          .onStopTapped = onStopProfile,
          .onEditTapped = onEditProfile,
          .onStatsTapped = isSidebar ? selectProfile : onProfileInsightsTapped,
          .selectedProfileId = isSidebar && selectedProfile
                                   ? std::optional<UUID>(selectedProfile->id())
                                   : std::nullopt,
          .onSelectProfile = isSidebar ? selectProfile : ProfileAction(),
      }
                             .view()
                             .padding(Edge::horizontal, 16));
    }
    View scroll =
        ScrollView(VStack(sections, HorizontalAlignment::leading, 30), Axis::vertical, false)
            .refreshable([refresh = onRefresh] {
              if (refresh) refresh();
            });
    if (!profiles.empty())
      scroll = scroll.safeAreaInset(
          Edge::bottom,
          HomeProfileLauncher{isBlocking ? activeProfile : nullptr,
                              strategy.sessionDisplayTime.get(), strategy.isBreakActive(),
                              strategy.isPauseActive(), onLauncherTapped, onActiveSessionTapped}
              .view());
    return scroll.padding(Edge::top, 1).navigationTitle("Home").navigationBarHidden(true);
  };

  if (!twoColumns) return NavigationStack(profileColumn(false)).identifier("home-dashboard");

  View detail =
      selectedProfile
          ? ProfileScreens::insightsContent(selectedProfile).id(selectedProfile->id().uuidString())
          : VStack({SystemImage("chart.line.uptrend.xyaxis")
                        .font(Font::system(44))
                        .foreground(Color::secondary()),
                    Text("No Profiles").font(Font::title2()).bold(),
                    Text("Create a profile to see its focus insights here.")
                        .foreground(Color::secondary())},
                   HorizontalAlignment::center, 12)
                .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                .identifier("home-no-profiles");
  View sidebar = profileColumn(true)
                     .background(ColorView(Color::systemGroupedBackground()).ignoresSafeArea())
                     .overlay(Rectangle()
                                  .fill(Color::primary().opacity(0.35))
                                  .frame(2, std::nullopt)
                                  .ignoresSafeArea(Edge::vertical)
                                  .allowsHitTesting(false)
                                  .accessibilityHidden(),
                              Alignment::trailing);
  return HStack({NavigationStack(sidebar).frame(Frame{.maxWidth = infinity}),
                 NavigationStack(detail).frame(Frame{.maxWidth = infinity})},
                VerticalAlignment::top, 0)
      .modifier("navigationSplitViewStyle", Json{{"style", "balanced"}})
      .identifier("home-dashboard");
}

}  // namespace murvi
