/*
 * Lays out the home screen either as one scrolling column or, in a wide landscape space, as a
 * sidebar with the chosen profile's insights beside it. The body gathers the running session and
 * the chosen profile into one ColumnState, and profileColumn builds both forms of the column from
 * it. Choosing a profile in the sidebar writes its id to the view's state, and the body looks the
 * profile up again from that id. Other taps go out through the callbacks the owner supplied.
 */
#include "app/home/home_dashboard_view.h"

#include <algorithm>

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

// The support button keeps its accessibility label even when its title is left out, as happens in
// the narrow sidebar.
View HomeHeaderView::body(Context&) const {
  return HStack({AppTitle{"Murvi", titleFont, Weight::bold, 16}.view().lineLimit(1).identifier(
                     "homeTitle"),
                 Spacer(),
                 HStack({RoundedButton{showsSupportTitle ? "Support" : "", onSupportTapped,
                                       Color::secondary().opacity(0.2), Color::gray(),
                                       Font::subheadline(), Weight::medium, std::nullopt,
                                       std::string("SupportStickerLogo")}
                             .view()
                             .accessibilityLabel("Support")
                             .identifier("homeSupport"),
                         RoundedButton{"", onSettingsTapped, Color::secondary().opacity(0.2),
                                       Color::gray(), Font::subheadline(), Weight::medium,
                                       std::string("gear"), std::nullopt}
                             .view()
                             .accessibilityLabel("Settings")
                             .identifier("homeSettings")},
                        VerticalAlignment::center, 8)})
      .padding(Edge::trailing, 16)
      .padding(Edge::top, 16);
}

// Needs a regular width class and more width than height: 1024 by 768 gives two columns, 768 by
// 1024 gives one. A square space or an unknown size class also gives one.
bool HomeDashboardView::usesTwoColumns(std::optional<SizeClass> horizontalSizeClass, Size space) {
  return horizontalSizeClass == SizeClass::regular && space.width > space.height;
}

namespace {

// What the profile column shows of the running session and of the chosen profile.
struct ColumnState {
  // Must be set before the state reaches profileColumn, which uses it without a check.
  StrategyManager* manager = nullptr;
  // Null when no session runs, and also when the session has no profile.
  BlockedProfiles::Ptr activeProfile;  // of the running session
  bool isBlocking = false;
  bool hardModeLocked = false;
  BlockedProfiles::Ptr selectedProfile;
  // Used by the sidebar only; the single column opens insights through the owner's callback.
  HomeDashboardView::ProfileAction selectProfile;
};

// The header, alerts, activity card and profile list, with the launcher pinned at the bottom;
// as a sidebar, a tap on a profile's insights chooses it for the column beside.
View profileColumn(const HomeDashboardView& view, const ColumnState& state, bool isSidebar) {
  using ProfileAction = HomeDashboardView::ProfileAction;
  StrategyManager* manager = state.manager;
  // Creating a profile waits until no session runs.
  auto guarded = [manager](std::function<void()> action) -> std::function<void()> {
    // The check is made at the moment of the tap and not when the button is built, so a session
    // started in between still blocks the creation.
    return [manager, action] {
      if (!manager->isBlocking() && action) action();
    };
  };
  // Stays empty without an active profile, so that the list can tell this from a real id.
  std::optional<UUID> activeProfileId;
  if (state.activeProfile) activeProfileId = state.activeProfile->id();

  std::vector<View> sections{
      HomeHeaderView{view.onSupportTapped, view.onSettingsTapped, !isSidebar,
                     isSidebar ? Font::title2() : Font::largeTitle()}
          .view(),
  };
  // Without alerts the section draws nothing, and takes no place in the column's spacing.
  if (!view.alerts.empty())
    sections.push_back(
        HomeAlertsView{view.alerts, view.onAlertTapped}.view().padding(Edge::horizontal, 16));
  // An empty profile list replaces both the activity card and the list with the welcome card, and
  // further down it also leaves out the launcher.
  if (view.profiles.empty()) {
    sections.push_back(
        Welcome{guarded(view.onGuidedCreationTapped), guarded(view.onAdvancedCreationTapped)}
            .view()
            .padding(Edge::horizontal, 16));
  } else {
    // The sidebar leaves out the activity card.
    if (!isSidebar)
      sections.push_back(
          BlockedSessionsHabitTracker{view.sessions, view.profiles, view.onInsightsTapped}
              .view()
              .padding(Edge::horizontal, 16));
    // The form of the column decides what a tap does here. In the sidebar, the stats button and
    // the row both choose the profile for the column beside; in the single column, stats go to the
    // owner and an empty callback is passed for choosing a row.
    sections.push_back(HomeProfilesListView{
        .profiles = view.profiles,
        .isBlocking = state.isBlocking,
        .activeSessionProfileId = activeProfileId,
        .elapsedTime = manager->elapsedTime.get(),
        .isPauseActive = manager->isPauseActive(),
        .isHardModeActionLocked = state.hardModeLocked,
        .onManageTapped = view.onManageProfilesTapped,
        .onStartTapped = view.onStartProfile,
        .onStopTapped = view.onStopProfile,
        .onEditTapped = view.onEditProfile,
        .onStatsTapped = isSidebar ? state.selectProfile : view.onProfileInsightsTapped,
        .selectedProfileId = isSidebar && state.selectedProfile
                                 ? std::optional<UUID>(state.selectedProfile->id())
                                 : std::nullopt,
        .onSelectProfile = isSidebar ? state.selectProfile : ProfileAction(),
    }
                           .view()
                           .padding(Edge::horizontal, 16));
  }
  View scroll =
      ScrollView(VStack(sections, HorizontalAlignment::leading, 30), Axis::vertical, false)
          .refreshable([refresh = view.onRefresh] {
            if (refresh) refresh();
          });
  // The launcher is an inset of the scroll view, so the list can scroll clear of it. It gets a
  // profile only while blocking; otherwise it gets null, even if a session still names a profile.
  if (!view.profiles.empty())
    scroll = scroll.safeAreaInset(
        Edge::bottom, HomeProfileLauncher{state.isBlocking ? state.activeProfile : nullptr,
                                          manager->sessionDisplayTime.get(),
                                          manager->isBreakActive(), manager->isPauseActive(),
                                          view.onLauncherTapped, view.onActiveSessionTapped}
                          .view());
  return scroll.padding(Edge::top, 1).navigationTitle("Home").navigationBarHidden(true);
}

// The chosen profile's insights beside the sidebar, or what to do without profiles.
View insightsDetail(const BlockedProfiles::Ptr& selectedProfile) {
  // The content's identity is the profile's id, so choosing another profile gives another identity
  // instead of reusing the one before.
  if (selectedProfile)
    return ProfileScreens::insightsContent(selectedProfile).id(selectedProfile->id().uuidString());
  return VStack({SystemImage("chart.line.uptrend.xyaxis")
                     .font(Font::system(44))
                     .foreground(Color::secondary()),
                 Text("No Profiles").font(Font::title2()).bold(),
                 Text("Create a profile to see its focus insights here.")
                     .foreground(Color::secondary())},
                HorizontalAlignment::center, 12)
      .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
      .identifier("homeNoProfiles");
}

}  // namespace

// Compares only the data that is drawn. The callbacks are left out, since std::function values
// cannot be compared with each other, so two views that differ only in their callbacks count as
// equal.
bool HomeDashboardView::operator==(const HomeDashboardView& other) const {
  auto sameAlert = [](const HomeAlert& a, const HomeAlert& b) {
    // The id covers the alert's kind and profile; the texts and the icon are compared as well
    // because an alert can change them and keep its id.
    return a.id() == b.id() && a.title == b.title && a.message == b.message &&
           a.detailMessage == b.detailMessage && a.primaryActionTitle == b.primaryActionTitle &&
           a.iconName == b.iconName;
  };
  // The form of std::equal that takes both ends returns false for lists of different lengths
  // instead of reading past the shorter one.
  return profiles.items() == other.profiles.items() && sessions.items() == other.sessions.items() &&
         std::equal(alerts.begin(), alerts.end(), other.alerts.begin(), other.alerts.end(),
                    sameAlert);
}

// Picks the layout, works out the chosen profile and builds the state that the column needs. The
// choice is kept as an id and not as a profile, so each drawing finds it in the current list.
View HomeDashboardView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto selectedProfileId = ctx.state<std::string>("selectedProfileId", "");
  // The column the split view shows when it collapses to one.
  auto preferredCompactColumn = ctx.state<std::string>("preferredCompactColumn", "sidebar");
  const bool twoColumns = usesTwoColumns(ctx.env(env::horizontalSizeClass), ctx.proposedSize());

  // The chosen profile, else the first; none without profiles.
  BlockedProfiles::Ptr selectedProfile = profiles.empty() ? nullptr : profiles.front();
  // Looked up only once one was chosen: a frame reads no more profiles than it draws.
  if (auto chosen = UUID::fromString(selectedProfileId.get())) {
    // If the chosen id is no longer in the list, no profile matches and the first one stays
    // selected.
    for (const auto& p : profiles)
      if (p->id() == *chosen) selectedProfile = p;
  }

  // Read once, so that the active profile and the lock below describe the same session.
  const auto session = strategy.activeSession.get();
  const ColumnState state{
      .manager = &strategy,
      .activeProfile = session ? session->blockedProfile() : nullptr,
      .isBlocking = strategy.isBlocking(),
      .hardModeLocked = session && session->isHardModeLocked(ctx.now()),
      .selectedProfile = selectedProfile,
      .selectProfile =
          [selectedProfileId](const BlockedProfiles::Ptr& p) {
            // Stored as text, because the state holds a string; the lookup above parses it back
            // into a UUID.
            selectedProfileId.set(p->id().uuidString());
          },
  };

  // The single column does not use the chosen profile, but the choice stays in the state and
  // applies again once there is room for two columns.
  if (!twoColumns)
    return NavigationStack(profileColumn(*this, state, false)).identifier("homeDashboard");

  // The line on the right edge separates the columns. It takes no taps and is hidden from
  // accessibility, so it does not get in the way of the list beneath it.
  View sidebar = profileColumn(*this, state, true)
                     .background(ColorView(Color::systemGroupedBackground()).ignoresSafeArea())
                     .overlay(Rectangle()
                                  .fill(Color::primary().opacity(0.35))
                                  .frame(2, std::nullopt)
                                  .ignoresSafeArea(Edge::vertical)
                                  .allowsHitTesting(false)
                                  .accessibilityHidden(),
                              Alignment::trailing);
  // Both halves may grow without limit, so they share the width. Each has its own navigation
  // stack, so moving within one does not move the other.
  return HStack(
             {NavigationStack(sidebar).frame(Frame{.maxWidth = infinity}),
              NavigationStack(insightsDetail(selectedProfile)).frame(Frame{.maxWidth = infinity})},
             VerticalAlignment::top, 0)
      .modifier("navigationSplitViewStyle", Json{{"style", "balanced"}})
      .modifier("preferredCompactColumn", Json{{"column", preferredCompactColumn.get()}})
      // The split view's side of the binding: it moves the column as it collapses or the user
      // goes between its columns. A column the split view does not have is not taken.
      .action("preferredCompactColumn",
              [preferredCompactColumn](const Json& column) {
                // Comparing first also guards the conversion: a value that is not a string matches
                // none of the three names, and `get` is not reached.
                if (column == "sidebar" || column == "content" || column == "detail")
                  preferredCompactColumn.set(column.get<std::string>());
              })
      .identifier("homeDashboard");
}

}  // namespace murvi
