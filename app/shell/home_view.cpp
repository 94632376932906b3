#include "app/shell/home_view.h"

#include <optional>

#include "app/shell/navigation_manager.h"
#include "app/shell/rating_manager.h"
#include "app/shell/request_authorizer.h"
#include "platform/foundation/user_defaults.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

namespace ui = platform::ui;
using platform::data::ModelContext;
using platform::foundation::UUID;

namespace {

constexpr const char* kWhoops = "Whoops";
constexpr double kExpiryGrace = 30;
constexpr const char* kShowIntroScreenKey = "showIntroScreen";

// The home screen's own presentation values, shared by its callbacks.
struct HomeState {
  ui::Binding<bool> showingAlert;
  ui::Binding<std::string> alertTitle;
  ui::Binding<std::string> alertMessage;
  ui::Binding<bool> showStartProfilePicker;
  ui::Binding<std::string> navigateToProfileId;  // empty: nothing pre-selected
  ui::Binding<bool> showActiveProfileSessionView;

  void showAlert(const std::string& message) const {
    alertTitle.set(kWhoops);
    alertMessage.set(message);
    showingAlert.set(true);
  }
};

struct HomeActions {
  ModelContext* context;
  StrategyManager* strategy;
  NavigationManager* navigation;
  RatingManager* rating;
  RequestAuthorizer* authorizer;
  HomeState state;

  void toggleSession(const BlockedProfiles::Ptr& profile) const {
    if (strategy->isBlocking()) {
      strategy->stopBlocking(*context);
    } else {
      strategy->startBlocking(*context, profile);
    }
    // Counts requests, whether or not the strategy then starts or stops a session.
    rating->setLaunchCount(rating->launchCount() + 1);
    rating->checkForReview();
  }

  void startProfile(const BlockedProfiles::Ptr& profile) const {
    if (strategy->isBlocking()) {
      state.showAlert("Stop the active profile before starting another one.");
      return;
    }
    toggleSession(profile);
  }

  void handleDeepLink(const std::string& profileId) const {
    if (profileId.empty()) return;
    auto link = navigation->link.get();
    if (!link) return;
    strategy->toggleSessionFromDeepLink(profileId, *link, *context);
    navigation->clear();
  }

  void handleNavigateLink(const std::string& profileId) const {
    if (profileId.empty()) return;
    auto id = UUID::fromString(profileId);
    state.navigateToProfileId.set(id ? id->uuidString() : "");
    state.showStartProfilePicker.set(true);
    navigation->clear();
  }

  void handlePendingQuickAction() const {
    auto& quickActions = QuickActionManager::shared();
    auto pending = quickActions.pendingProfileId.get();
    if (!pending) return;
    auto profiles = BlockedProfiles::fetchProfiles(*context);
    // The profiles may not be loaded yet; the reaction to the profile list runs this again.
    if (profiles.empty()) return;
    quickActions.pendingProfileId = std::nullopt;
    for (const auto& profile : profiles) {
      if (profile->id() == *pending) {
        strategy->loadActiveSession(*context);
        startProfile(profile);
        return;
      }
    }
    state.showAlert("That profile no longer exists.");
  }

  void onScenePhaseChange(ui::ScenePhase phase) const {
    if (phase == ui::ScenePhase::active) {
      authorizer->requestAuthorization();
      strategy->loadActiveSession(*context);
    } else if (phase == ui::ScenePhase::background) {
      if (auto timer = strategy->timer.get()) platform::foundation::RunLoop::main().cancel(*timer);
      strategy->timer = std::nullopt;
    }
  }

  void onAppearRefresh() const {
    authorizer->requestAuthorization();
    strategy->loadActiveSession(*context);
    strategy->cleanUpGhostSchedules(*context);
  }

  void showStrategyError(const std::string& message) const {
    if (message.empty()) return;
    // The running-session screen shows its own errors.
    if (state.showActiveProfileSessionView.get()) return;
    state.showAlert(message);
  }

  void dismissError() const {
    state.showingAlert.set(false);
    strategy->errorMessage = std::nullopt;
  }
};

bool isActiveSessionExpired(const StrategyManager& strategy, platform::foundation::Date now) {
  auto session = strategy.activeSession.get();
  return session && session->hasExpired(now, kExpiryGrace);
}

ui::View profileRow(const BlockedProfiles::Ptr& profile, bool isActive, bool isBlocking,
                    const HomeActions& actions) {
  auto id = profile->id().uuidString();
  auto button = isActive ? ui::Button("Stop", [actions, profile] { actions.toggleSession(profile); })
                         : ui::Button("Start", [actions, profile] { actions.startProfile(profile); });
  return ui::HStack({
             ui::Text(profile->name()).identifier("profile-name-" + id),
             ui::Spacer(),
             isActive ? ui::Text("Active").identifier("profile-active-" + id) : ui::EmptyView(),
             button.identifier("profile-toggle-" + id).disabled(isBlocking && !isActive),
         })
      .padding(8);
}

}  // namespace

std::vector<QuickActionManager::ProfileSnapshot> HomeView::quickActionProfiles(
    const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::vector<QuickActionManager::ProfileSnapshot> snapshots;
  snapshots.reserve(profiles.size());
  for (const auto& profile : profiles) snapshots.push_back({profile->id(), profile->name()});
  return snapshots;
}

ui::View HomeView::body(ui::Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto& navigation = ctx.environment<NavigationManager>();
  auto& rating = ctx.environment<RatingManager>();
  auto& authorizer = ctx.environment<RequestAuthorizer>();
  auto& quickActions = QuickActionManager::shared();
  ctx.observe(quickActions);

  HomeState state{ctx.state<bool>("showingAlert", false),
                  ctx.state<std::string>("alertTitle", ""),
                  ctx.state<std::string>("alertMessage", ""),
                  ctx.state<bool>("showStartProfilePicker", false),
                  ctx.state<std::string>("navigateToProfileId", ""),
                  ctx.state<bool>("showActiveProfileSessionView", false)};
  HomeActions actions{context, &strategy, &navigation, &rating, &authorizer, state};

  auto profiles = BlockedProfiles::fetchProfiles(*context);
  auto snapshots = quickActionProfiles(profiles);
  // Change keys: JSON-friendly forms of the watched values.
  std::vector<std::string> profileIds;
  std::vector<std::string> snapshotKey;
  for (const auto& s : snapshots) {
    profileIds.push_back(s.id.uuidString());
    snapshotKey.push_back(s.id.uuidString() + "\n" + s.name);
  }
  auto pending = quickActions.pendingProfileId.get();
  std::string pendingKey = pending ? pending->uuidString() : "";
  auto session = strategy.activeSession.get();
  bool isBlocking = strategy.isBlocking();
  std::string activeProfileId = session && session->blockedProfile() ? session->blockedProfile()->id().uuidString() : "";

  std::vector<ui::View> rows;
  for (const auto& profile : profiles)
    rows.push_back(profileRow(profile, isBlocking && profile->id().uuidString() == activeProfileId, isBlocking,
                              actions));
  if (rows.empty()) rows.push_back(ui::Text("No profiles yet").identifier("home-empty"));

  std::vector<ui::View> content{ui::Text("Murvi").font(ui::Font::largeTitle()).identifier("home-title")};
  for (auto& row : rows) content.push_back(std::move(row));
  content.push_back(ui::Spacer());

  return ui::VStack(content)
      .identifier("home")
      .onAppear([actions] { actions.onAppearRefresh(); })
      .onChange<std::string>(navigation.profileId.get().value_or(""),
                             [actions](const auto&, const auto& now) { actions.handleDeepLink(now); })
      .onChange<std::string>(navigation.navigateToProfileId.get().value_or(""),
                             [actions](const auto&, const auto& now) { actions.handleNavigateLink(now); })
      .onChange<std::vector<std::string>>(profileIds,
                                          [actions](const auto&, const auto& now) {
                                            if (!now.empty()) actions.strategy->loadActiveSession(*actions.context);
                                          })
      .onChange<std::vector<std::string>>(
          snapshotKey,
          [actions](const auto&, const auto&) {
            QuickActionManager::shared().updateShortcutItems(
                quickActionProfiles(BlockedProfiles::fetchProfiles(*actions.context)));
            actions.handlePendingQuickAction();
          },
          true)
      .onChange<std::string>(pendingKey, [actions](const auto&, const auto&) { actions.handlePendingQuickAction(); },
                             true)
      .onChange<int>(static_cast<int>(ctx.scenePhase()),
                     [actions](const int&, const int& now) {
                       actions.onScenePhaseChange(static_cast<ui::ScenePhase>(now));
                     })
      .onChange<bool>(isActiveSessionExpired(strategy, ctx.now()),
                      [actions](const bool&, const bool& now) {
                        if (now) actions.strategy->loadActiveSession(*actions.context);
                      },
                      true)
      .onChange<bool>(authorizer.isAuthorized.get(),
                      [](const bool&, const bool& now) {
                        // The introduction is over for good once access has been granted.
                        if (now) platform::foundation::UserDefaults::standard().set(kShowIntroScreenKey, false);
                      })
      .onChange<bool>(isBlocking,
                      [state](const bool&, const bool& now) {
                        if (!now) state.showActiveProfileSessionView.set(false);
                      })
      .onChange<std::string>(strategy.errorMessage.get().value_or(""),
                             [actions](const auto&, const auto& now) { actions.showStrategyError(now); }, true)
      .alert(state.alertTitle.get(), state.showingAlert,
             {ui::Button("OK", [actions] { actions.dismissError(); }).identifier("home-alert-ok")},
             state.alertMessage.get());
}

}  // namespace murvi
