#include "app/shell/home_view.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/home/alerts_manager.h"
#include "app/home/dashboard_activity_util.h"
#include "app/home/home_dashboard_view.h"
#include "app/home/home_presentation_state.h"
#include "app/home/home_presentations.h"
#include "app/shell/intro_view.h"
#include "app/shell/navigation_manager.h"
#include "app/shell/rating_manager.h"
#include "app/shell/request_authorizer.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/data/model_error.h"
#include "platform/data/predicate.h"
#include "platform/foundation/console.h"
#include "platform/foundation/damaged_store.h"
#include "platform/foundation/shared_list.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/query.h"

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

struct HomeActions {
  ModelContext* context;
  StrategyManager* strategy;
  NavigationManager* navigation;
  RatingManager* rating;
  RequestAuthorizer* authorizer;
  AlertsManager* alerts;
  QuickActionManager* quickActions;
  // Shared, not copied: every closure of the screen holds the actions, and copying a binding
  // copies its closures and theirs (thousands a frame, through the rows' callbacks).
  std::shared_ptr<const ui::Binding<HomePresentationState>> state;

  void update(const std::function<void(HomePresentationState&)>& change) const {
    auto next = state->get();
    change(next);
    state->set(next);
  }
  void showAlert(const std::string& message) const {
    update([&](HomePresentationState& s) { s.showAlert(kWhoops, message); });
  }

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

  void countRequest() const {
    // Counts requests, whether or not the strategy then starts or stops a session.
    rating->setLaunchCount(rating->launchCount() + 1);
    rating->checkForReview();
  }

  void toggleSession(const BlockedProfiles::Ptr& profile) const {
    if (strategy->isBlocking()) {
      strategy->stopBlocking(*context);
    } else {
      strategy->startBlocking(*context, profile);
    }
    countRequest();
  }

  // A stop never starts anything, whatever the screen believed when it offered the stop.
  void stopProfile(const BlockedProfiles::Ptr&) const {
    if (!strategy->isBlocking()) return;
    strategy->stopBlocking(*context);
    countRequest();
  }

  void startProfile(const BlockedProfiles::Ptr& profile) const {
    if (strategy->isBlocking()) {
      showAlert("Stop the active profile before starting another one.");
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
    update([&](HomePresentationState& s) {
      s.navigateToProfileId = id;
      s.showStartProfilePicker = true;
    });
    navigation->clear();
  }

  void handlePendingQuickAction() const {
    auto pending = quickActions->pendingProfileId.get();
    if (!pending) return;
    auto profiles = BlockedProfiles::fetchProfiles(*context);
    // The profiles may not be loaded yet; the reaction to the profile list runs this again.
    if (profiles.empty()) return;
    quickActions->pendingProfileId = std::nullopt;
    for (const auto& profile : profiles) {
      if (profile->id() == *pending) {
        strategy->loadActiveSession(*context);
        startProfile(profile);
        return;
      }
    }
    showAlert("That profile no longer exists.");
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
    if (state->get().showActiveProfileSessionView) return;
    showAlert(message);
  }

  // A text the running-session screen had no time to show (it closed as the session ended)
  // is shown on the dashboard.
  void onSessionScreenClosed() const {
    if (auto message = strategy->errorMessage.get(); message && !message->empty())
      showAlert(*message);
  }

  void dismissError() const {
    update([](HomePresentationState& s) { s.showingAlert = false; });
    strategy->errorMessage = std::nullopt;
  }
};

bool isActiveSessionExpired(const StrategyManager& strategy, platform::foundation::Date now) {
  auto session = strategy.activeSession.get();
  return session && session->hasExpired(now, kExpiryGrace);
}

// What the store gives this screen, kept between frames: a fetch costs as much as the store
// is large, and most frames change nothing in it. It is taken again when the store moved (a
// save here, a write by another program), and whenever this program holds changes it has not
// saved, so that those show in the next frame as a fetch shows them.
template <class Value>
struct StoreCache {
  std::uint64_t storeVersion = 0;
  bool fetchedClean = false;  // fetched while the context held no unsaved change
  Value value;

  template <class Fetch>
  const Value& get(ModelContext& context, std::uint64_t version, Fetch&& fetch) {
    if (!fetchedClean || context.hasChanges() || storeVersion != version) {
      value = fetch();
      storeVersion = version;
      fetchedClean = !context.hasChanges();
    }
    return value;
  }
};

// The profiles in their order, and digests of what the screen's reactions compare: a frame
// carries its reactions' values, and a thousand ids are 40 KB in every frame.
struct HomeProfiles {
  platform::foundation::SharedList<BlockedProfiles::Ptr> profiles;
  std::size_t idsDigest = 0;       // the ids in order
  std::size_t snapshotDigest = 0;  // the ids and names the quick actions show
};

// A running FNV-1a digest: the lists are hashed as they are read, without writing a thousand ids
// out as text first.
struct Digest {
  std::uint64_t value = 14695981039346656037ull;
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
};

HomeProfiles fetchHomeProfiles(ModelContext& context) {
  HomeProfiles out;
  out.profiles = BlockedProfiles::fetchProfiles(context);
  Digest ids, snapshots;
  for (const auto& profile : out.profiles) {
    const UUID uuid = profile->id();
    const auto& id = uuid.bytes();
    const std::string name = profile->name();
    // The name's length first, so that no two lists of names read as the same bytes.
    const std::size_t length = name.size();
    ids.add(id.data(), id.size());
    snapshots.add(id.data(), id.size());
    snapshots.add(&length, sizeof length);
    snapshots.add(name.data(), name.size());
  }
  out.idsDigest = static_cast<std::size_t>(ids.value);
  out.snapshotDigest = static_cast<std::size_t>(snapshots.value);
  return out;
}

// The completed sessions the activity card can show, newest end first: those that reach into
// its days. Older history is read only by the screens that show it, so a frame costs the same
// after ten years.
std::vector<BlockedProfileSession::Ptr> completedSessions(ModelContext& context,
                                                          platform::foundation::Date firstDay) {
  try {
    return context.fetch<BlockedProfileSession>(
        {platform::data::Predicate::greater(BlockedProfileSession::kEndTime,
                                            firstDay.timeIntervalSinceReferenceDate),
         {{BlockedProfileSession::kEndTime, false}},
         std::nullopt});
  } catch (const platform::data::ModelError&) {
    // Ignored: the activity card then shows no history rather than the screen failing.
    return {};
  }
}

struct RecentSessions {
  platform::foundation::Date firstDay;
  platform::foundation::SharedList<BlockedProfileSession::Ptr> sessions;
};

}  // namespace

std::vector<QuickActionManager::ProfileSnapshot> HomeView::quickActionProfiles(
    const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::vector<QuickActionManager::ProfileSnapshot> snapshots;
  snapshots.reserve(profiles.size());
  for (const auto& profile : profiles) snapshots.push_back({profile->id(), profile->name()});
  return snapshots;
}

namespace {

// What the dashboard shows from the store, kept between frames (see StoreCache), and the
// version of the app group the extensions write.
struct HomeData {
  std::shared_ptr<ui::StateSlot<StoreCache<HomeProfiles>>> profileCache;
  std::shared_ptr<ui::StateSlot<StoreCache<RecentSessions>>> sessionCache;
  std::uint64_t groupVersion = 0;
  const HomeProfiles& profiles() const { return profileCache->value.value; }
  const platform::foundation::SharedList<BlockedProfileSession::Ptr>& recentSessions() const {
    return sessionCache->value.value.sessions;
  }
};

HomeData readHomeData(ui::Context& ctx, ModelContext& context) {
  // What the extensions write and this screen shows: the app group (the record of a session a
  // schedule started, the pauses and breaks the monitor begins and ends) and the model store.
  // The runtime compares their versions at every host tick and redraws when one moved.
  HomeData data;
  auto& group = UserDefaults::group();
  data.groupVersion = ui::settingsVersion(group);
  ctx.watch(
      ui::settingsSourceKey(group), [&group] { return ui::settingsVersion(group); },
      data.groupVersion);
  const std::uint64_t storeVersion = ui::storeVersion(context);
  ctx.watch(
      ui::storeSourceKey(context), [store = &context] { return ui::storeVersion(*store); },
      storeVersion);

  data.profileCache = ctx.storage<StoreCache<HomeProfiles>>("profiles", {});
  data.profileCache->value.get(context, storeVersion,
                               [store = &context] { return fetchHomeProfiles(*store); });
  // The activity card's days move at midnight: its sessions are fetched again then too.
  const platform::foundation::Date firstDay =
      DashboardActivityUtil::recentDays(DashboardActivityUtil::kHeatmapDays).front();
  data.sessionCache = ctx.storage<StoreCache<RecentSessions>>("recentSessions", {});
  auto& sessions = data.sessionCache->value;
  if (sessions.value.firstDay != firstDay) sessions.fetchedClean = false;
  sessions.get(context, storeVersion, [store = &context, firstDay] {
    return RecentSessions{firstDay, completedSessions(*store, firstDay)};
  });
  return data;
}

// The dashboard: every tap opens a presentation of the home screen or goes to the actions.
HomeDashboardView dashboard(const HomeData& data, AlertsManager& alerts,
                            const HomeActions& actions) {
  auto show = [actions](std::function<void(HomePresentationState&)> change) {
    return [actions, change] { actions.update(change); };
  };
  return {
      .profiles = data.profiles().profiles,
      .sessions = data.recentSessions(),
      .alerts = alerts.alerts.get(),
      .onSupportTapped = show([](auto& s) { s.showDonationView = true; }),
      .onSettingsTapped = show([](auto& s) { s.showSettingsView = true; }),
      .onAlertTapped = [manager =
                            &alerts](const HomeAlert& alert) { manager->selectedAlert = alert; },
      .onGuidedCreationTapped = show([](auto& s) { s.showGuidedProfileCreationView = true; }),
      .onAdvancedCreationTapped = show([](auto& s) { s.showNewProfileView = true; }),
      .onInsightsTapped =
          [actions](const DashboardInsightsContext& c) {
            actions.update([&](HomePresentationState& s) { s.dashboardInsightsContext = c; });
          },
      .onManageProfilesTapped = show([](auto& s) { s.isProfileListPresent = true; }),
      .onStartProfile = [actions](const BlockedProfiles::Ptr& p) { actions.startProfile(p); },
      .onStopProfile = [actions](const BlockedProfiles::Ptr& p) { actions.stopProfile(p); },
      .onEditProfile =
          [actions](const BlockedProfiles::Ptr& p) {
            actions.update([&](HomePresentationState& s) { s.profileToEdit = p; });
          },
      .onProfileInsightsTapped =
          [actions](const BlockedProfiles::Ptr& p) {
            actions.update([&](HomePresentationState& s) { s.profileToShowStats = p; });
          },
      .onLauncherTapped = show([](auto& s) { s.showStartProfilePicker = true; }),
      .onActiveSessionTapped = show([](auto& s) { s.showActiveProfileSessionView = true; }),
      .onRefresh = [actions] { actions.strategy->loadActiveSession(*actions.context); },
  };
}

// Links opened from outside: a profile's link starts or stops it; a navigation link opens the
// start picker at its profile.
ui::View followingLinks(ui::View content, const NavigationManager& navigation,
                        const HomeActions& actions) {
  return std::move(content)
      .onChange<std::string>(
          navigation.profileId.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.handleDeepLink(now); })
      .onChange<std::string>(
          navigation.navigateToProfileId.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.handleNavigateLink(now); });
}

// The profile list and the quick actions offered for it, and a quick action chosen before the
// profiles were there.
ui::View followingProfilesAndQuickActions(ui::View content, const HomeProfiles& profiles,
                                          const std::string& pendingQuickAction,
                                          const HomeActions& actions) {
  // Only the first few profiles become quick actions: the others need no snapshot.
  const auto count =
      std::min(profiles.profiles.size(), platform::app::Application::kMaxShortcutItems);
  std::vector<BlockedProfiles::Ptr> first(
      profiles.profiles.begin(), profiles.profiles.begin() + static_cast<std::ptrdiff_t>(count));
  return std::move(content)
      .onChange<std::size_t>(profiles.idsDigest,
                             [actions, isEmpty = profiles.profiles.empty()](
                                 const auto&, const auto&) { actions.onProfilesChange(isEmpty); })
      .onChange<std::size_t>(
          profiles.snapshotDigest,
          [actions, first = std::move(first)](const auto&, const auto&) {
            actions.quickActions->updateShortcutItems(HomeView::quickActionProfiles(first));
            actions.handlePendingQuickAction();
          },
          true)
      .onChange<std::string>(
          pendingQuickAction,
          [actions](const auto&, const auto&) { actions.handlePendingQuickAction(); }, true);
}

// The program coming to the front (which reloads the running session and asks for Screen
// Time access again) or going to the background, and a session that ran past its end.
ui::View followingScene(ui::View content, ui::Context& ctx, const HomeActions& actions) {
  return std::move(content)
      .onChange<int>(static_cast<int>(ctx.scenePhase()),
                     [actions](const int&, const int& now) {
                       actions.onScenePhaseChange(static_cast<ui::ScenePhase>(now));
                     })
      .onChange<bool>(
          isActiveSessionExpired(*actions.strategy, ctx.now()),
          [actions](const bool&, const bool& now) {
            if (now) actions.strategy->loadActiveSession(*actions.context);
          },
          true);
}

// Screen Time access being granted ends the introduction for good; either way the alerts
// follow it.
ui::View followingAccess(ui::View content, bool isAuthorized, ui::Binding<bool> showIntroScreen,
                         const HomeActions& actions) {
  return std::move(content).onChange<bool>(
      isAuthorized, [actions, showIntroScreen](const bool&, const bool& now) {
        if (now) showIntroScreen.set(false);
        actions.refreshAlerts();
      });
}

// The running session: its screen closes when it stops, what the extensions record of it is
// followed, and its errors are shown.
ui::View followingRunningSession(ui::View content, const HomeData& data, bool sessionScreenShown,
                                 const HomeActions& actions) {
  const StrategyManager& strategy = *actions.strategy;
  return std::move(content)
      .onChange<bool>(strategy.isBlocking(),
                      [actions](const bool&, const bool& now) {
                        if (!now)
                          actions.update([](HomePresentationState& s) {
                            s.showActiveProfileSessionView = false;
                          });
                      })
      .onChange<bool>(sessionScreenShown,
                      [actions](const bool&, const bool& now) {
                        if (!now) actions.onSessionScreenClosed();
                      })
      .onChange<std::uint64_t>(data.groupVersion,
                               [actions](const auto&, const auto&) {
                                 actions.strategy->followSharedSessionRecord(*actions.context);
                               })
      .onChange<std::string>(
          strategy.errorMessage.get().value_or(""),
          [actions](const auto&, const auto& now) { actions.showStrategyError(now); }, true);
}

}  // namespace

ui::View HomeView::body(ui::Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto& navigation = ctx.environment<NavigationManager>();
  auto& rating = ctx.environment<RatingManager>();
  auto& authorizer = ctx.environment<RequestAuthorizer>();
  auto& alerts = ctx.environment<AlertsManager>();
  auto& quickActions = ctx.environment<QuickActionManager>();

  auto presentation = ctx.state<std::shared_ptr<const HomePresentationState>>(
      "presentation", std::make_shared<const HomePresentationState>());
  ui::Binding<HomePresentationState> state(
      [presentation] { return *presentation.get(); },
      [presentation](const HomePresentationState& next) {
        presentation.set(std::make_shared<const HomePresentationState>(next));
      });
  HomeActions actions{
      context,       &strategy,
      &navigation,   &rating,
      &authorizer,   &alerts,
      &quickActions, std::make_shared<const ui::Binding<HomePresentationState>>(state)};
  // The stored introduction flag; the counter makes a write redraw the screen.
  auto introWrites = ctx.state<int>("introWrites", 0);
  const auto storedShowIntroScreen = [] {
    auto stored = UserDefaults::standard().object(kShowIntroScreenKey);
    return stored ? UserDefaults::standard().boolValue(kShowIntroScreenKey) : true;
  };
  ui::Binding<bool> showIntroScreen(storedShowIntroScreen, [introWrites, storedShowIntroScreen,
                                                            strategy = &strategy](const bool& on) {
    // Access is granted again at every launch: only a change is written, so that a launch
    // on a full disk has nothing to write.
    if (storedShowIntroScreen() == on) return;
    try {
      UserDefaults::standard().set(kShowIntroScreenKey, on);
    } catch (const std::exception& error) {
      // The stored flag stays as it was; the user is told when freeing space helps.
      platform::foundation::printErrorLine(
          std::string("Could not save whether the introduction is shown: ") + error.what());
      if (platform::foundation::reportsFullDisk(error))
        strategy->errorMessage = std::string(StrategyManager::kDiskFullMessage);
      return;
    }
    introWrites.set(introWrites.get() + 1);
  });

  const HomeData data = readHomeData(ctx, *context);
  HomePresentations presentations{
      state,
      showIntroScreen,
      data.profiles().profiles,
      [actions](const BlockedProfiles::Ptr& p) { actions.startProfile(p); },
      [actions](const BlockedProfiles::Ptr& p) { actions.stopProfile(p); },
      [actions](const HomeAlert& alert) { return actions.alertDisabledReason(alert); },
      [actions](const HomeAlert& alert) { actions.handleAlertPrimaryAction(alert); },
      [actions] { actions.dismissError(); },
      {authorizer.showAuthorizationError.binding(), authorizer.authorizationErrorMessage.get()},
      [authorizer = &authorizer] {
        return ui::embed(IntroView{[authorizer] {
          RunLoop::main().post([authorizer] { authorizer->requestIndividualAuthorization(); });
        }});
      },
      context,
  };

  auto pending = quickActions.pendingProfileId.get();
  ui::View content = dashboard(data, alerts, actions).view().identifier("home").onAppear([actions] {
    actions.onAppearRefresh();
  });
  content = followingLinks(std::move(content), navigation, actions);
  content = followingProfilesAndQuickActions(std::move(content), data.profiles(),
                                             pending ? pending->uuidString() : "", actions);
  content = followingScene(std::move(content), ctx, actions);
  content =
      followingAccess(std::move(content), authorizer.isAuthorized.get(), showIntroScreen, actions);
  content = followingRunningSession(std::move(content), data,
                                    presentation.get()->showActiveProfileSessionView, actions);
  return presentations.apply(content, ctx);
}

}  // namespace murvi
