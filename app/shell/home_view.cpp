#include "app/shell/home_view.h"

#include <optional>

#include "app/home/alerts_manager.h"
#include "app/shell/intro_view.h"
#include "app/shell/navigation_manager.h"
#include "app/shell/rating_manager.h"
#include "app/shell/request_authorizer.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {

namespace ui = platform::ui;
using platform::data::ModelContext;
using platform::foundation::RunLoop;
using platform::foundation::UserDefaults;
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
  AlertsManager* alerts;
  HomeState state;

  void refreshAlerts() const {
    alerts->refreshAlerts(BlockedProfiles::fetchProfiles(*context),
                          platform::app::AuthorizationCenter::shared().authorizationStatus());
  }

  std::optional<std::string> alertDisabledReason(const HomeAlert& alert) const {
    return AlertsManager::disabledReason(alert, BlockedProfiles::fetchProfiles(*context),
                                         strategy->isBlocking());
  }

  void handleAlertPrimaryAction(const HomeAlert& alert) const {
    auto* schedule = alert.schedule();
    if (!schedule) {
      // Its outcome reaches the screen through the requester's published state.
      RunLoop::main().post(
          [authorizer = authorizer] { authorizer->requestIndividualAuthorization(); });
      return;
    }
    if (alertDisabledReason(alert)) return;
    auto profile =
        AlertsManager::findProfile(schedule->profileId, BlockedProfiles::fetchProfiles(*context));
    if (profile) DeviceActivityCenterUtil::scheduleTimerActivity(*profile);
    strategy->loadActiveSession(*context);
    refreshAlerts();
  }

  void onProfilesChange(bool isEmpty) const {
    if (!isEmpty) strategy->loadActiveSession(*context);
    refreshAlerts();
  }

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
      refreshAlerts();
    } else if (phase == ui::ScenePhase::background) {
      if (auto timer = strategy->timer.get()) RunLoop::main().cancel(*timer);
      strategy->timer = std::nullopt;
    }
  }

  void onAppearRefresh() const {
    authorizer->requestAuthorization();
    strategy->loadActiveSession(*context);
    strategy->cleanUpGhostSchedules(*context);
    refreshAlerts();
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
  auto button = isActive
                    ? ui::Button("Stop", [actions, profile] { actions.toggleSession(profile); })
                    : ui::Button("Start", [actions, profile] { actions.startProfile(profile); });
  return ui::HStack(
             {
                 ui::Text(profile->name()).identifier("profile-name-" + id),
                 ui::Spacer(),
                 isActive ? ui::Text("Active").identifier("profile-active-" + id) : ui::EmptyView(),
                 button.identifier("profile-toggle-" + id).disabled(isBlocking && !isActive),
             })
      .padding(8);
}

// One card per home alert; a tap opens its detail sheet.
ui::View alertCard(const HomeAlert& alert, AlertsManager& alerts) {
  AlertsManager* manager = &alerts;
  return ui::Button(ui::HStack({
                        ui::SystemImage(alert.iconName),
                        ui::Text(alert.title),
                    }),
                    [manager, alert] { manager->selectedAlert = alert; })
      .accessibilityHint(alert.message)
      .identifier("home-alert-card-" + alert.id());
}

ui::View alertDetail(const HomeAlert& alert, const HomeActions& actions) {
  auto reason = actions.alertDisabledReason(alert);
  return ui::VStack({
                        ui::SystemImage(alert.iconName).font(ui::Font::largeTitle()),
                        ui::Text(alert.title).font(ui::Font::headline()),
                        ui::Text(alert.detailMessage),
                        reason ? ui::Text(*reason).identifier("home-alert-disabled-reason")
                               : ui::EmptyView(),
                        ui::Button(alert.primaryActionTitle,
                                   [actions, alert] { actions.handleAlertPrimaryAction(alert); })
                            .disabled(reason.has_value())
                            .identifier("home-alert-primary"),
                    })
      .padding(20);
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
  auto& alerts = ctx.environment<AlertsManager>();
  auto& quickActions = QuickActionManager::shared();
  ctx.observe(quickActions);

  HomeState state{ctx.state<bool>("showingAlert", false),
                  ctx.state<std::string>("alertTitle", ""),
                  ctx.state<std::string>("alertMessage", ""),
                  ctx.state<bool>("showStartProfilePicker", false),
                  ctx.state<std::string>("navigateToProfileId", ""),
                  ctx.state<bool>("showActiveProfileSessionView", false)};
  HomeActions actions{context, &strategy, &navigation, &rating, &authorizer, &alerts, state};
  // The stored introduction flag; the counter makes a write redraw the screen.
  auto introWrites = ctx.state<int>("introWrites", 0);
  ui::Binding<bool> showIntroScreen(
      [] {
        auto stored = UserDefaults::standard().object(kShowIntroScreenKey);
        return stored ? UserDefaults::standard().boolValue(kShowIntroScreenKey) : true;
      },
      [introWrites](const bool& on) {
        UserDefaults::standard().set(kShowIntroScreenKey, on);
        introWrites.set(introWrites.get() + 1);
      });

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
  std::string activeProfileId =
      session && session->blockedProfile() ? session->blockedProfile()->id().uuidString() : "";

  std::vector<ui::View> content{
      ui::Text("Murvi").font(ui::Font::largeTitle()).identifier("home-title")};
  for (const auto& alert : alerts.alerts.get()) content.push_back(alertCard(alert, alerts));
  for (const auto& profile : profiles)
    content.push_back(profileRow(
        profile, isBlocking && profile->id().uuidString() == activeProfileId, isBlocking, actions));
  if (profiles.empty()) content.push_back(ui::Text("No profiles yet").identifier("home-empty"));
  content.push_back(ui::Spacer());

  return ui::VStack(content)
      .identifier("home")
      .onAppear([actions] { actions.onAppearRefresh(); })
      .onChange<std::string>(
          navigation.profileId.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.handleDeepLink(now); })
      .onChange<std::string>(
          navigation.navigateToProfileId.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.handleNavigateLink(now); })
      .onChange<std::vector<std::string>>(
          profileIds,
          [actions](const auto&, const auto& now) { actions.onProfilesChange(now.empty()); })
      .onChange<std::vector<std::string>>(
          snapshotKey,
          [actions](const auto&, const auto&) {
            QuickActionManager::shared().updateShortcutItems(
                quickActionProfiles(BlockedProfiles::fetchProfiles(*actions.context)));
            actions.handlePendingQuickAction();
          },
          true)
      .onChange<std::string>(
          pendingKey, [actions](const auto&, const auto&) { actions.handlePendingQuickAction(); },
          true)
      .onChange<int>(static_cast<int>(ctx.scenePhase()),
                     [actions](const int&, const int& now) {
                       actions.onScenePhaseChange(static_cast<ui::ScenePhase>(now));
                     })
      .onChange<bool>(
          isActiveSessionExpired(strategy, ctx.now()),
          [actions](const bool&, const bool& now) {
            if (now) actions.strategy->loadActiveSession(*actions.context);
          },
          true)
      .onChange<bool>(authorizer.isAuthorized.get(),
                      [actions, showIntroScreen](const bool&, const bool& now) {
                        // The introduction is over for good once access has been granted.
                        if (now) showIntroScreen.set(false);
                        actions.refreshAlerts();
                      })
      .onChange<bool>(isBlocking,
                      [state](const bool&, const bool& now) {
                        if (!now) state.showActiveProfileSessionView.set(false);
                      })
      .onChange<std::string>(
          strategy.errorMessage.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.showStrategyError(now); }, true)
      .sheet<HomeAlert>(ui::binding(alerts.selectedAlert),
                        [actions](const HomeAlert& alert) { return alertDetail(alert, actions); })
      .fullScreenCover(showIntroScreen,
                       [authorizer = &authorizer] {
                         return ui::embed(IntroView{[authorizer] {
                                  RunLoop::main().post([authorizer] {
                                    authorizer->requestIndividualAuthorization();
                                  });
                                }})
                             .interactiveDismissDisabled();
                       })
      .alert(state.alertTitle.get(), state.showingAlert,
             {ui::Button("OK", [actions] { actions.dismissError(); }).identifier("home-alert-ok")},
             state.alertMessage.get());
}

}  // namespace murvi
