#include "app/shell/murvi_app.h"

#include "app/home/alerts_manager.h"
#include "app/settings/app_icon_option.h"
#include "app/shell/live_activity_manager.h"
#include "app/shell/murvi_window.h"
#include "app/shell/quick_action_manager.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/unlock_host_bridge.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/session_lifecycle_hooks.h"
#include "core/model/model_hooks.h"
#include "core/strategies/strategy_manager.h"
#include "core/strategies/timers_util.h"
#include "platform/app/alternate_icons.h"
#include "platform/app/application.h"
#include "platform/app/host_protocol.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/data/model_error.h"
#include "platform/foundation/damaged_store.h"
#include "platform/store/store.h"

namespace murvi {

namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::Json;

void MurviApp::connectModelHooks(platform::data::ModelContainer& container) {
  ModelHooks hooks;
  hooks.removeScheduleTimerActivity = [](const BlockedProfiles& profile) {
    DeviceActivityCenterUtil::removeScheduleTimerActivity(profile);
  };
  hooks.hasActiveScheduleTimerActivity = [](const BlockedProfiles& profile) {
    return DeviceActivityCenterUtil::getActiveScheduleTimerActivity(profile).has_value();
  };
  // The profile's session has just been ended in the store: finish it as a stop does, lifting
  // every restriction and stopping the timer, break and pause intervals. No reminder: the
  // profile it would name is being deleted.
  hooks.liftRunningSessionEffects = [](const BlockedProfiles&) {
    auto& strategy = StrategyManager::shared();
    strategy.appBlocker().deactivateRestrictions();
    strategy.onSessionStopped(nullptr, false);
  };
  hooks.sessionEnded = runSessionEndedHook;
  ModelHooks::install(container, std::move(hooks));
}

std::vector<BlockedProfiles::Ptr> MurviApp::heldProfiles(platform::data::ModelContext& context) {
  try {
    return BlockedProfiles::fetchProfiles(context);
  } catch (const platform::data::ModelError&) {
    // Ignored: each reader then fetches the list itself, and meets the failure there.
    return {};
  }
}

MurviApp::MurviApp(platform::data::ModelContext& context) : context_(context) {
  // Before anything of the app can end a session or delete a profile.
  connectModelHooks(context_.container());
  // Before any request can be submitted; a second registration in the process is refused and
  // changes nothing. Ignored: the result, as on the phone.
  TimersUtil::registerBackgroundTask();
  // The bundle's icon settings, and the icon the Live Activity shows.
  platform::app::AlternateIcons::declare(declaredAlternateIconNames(),
                                         declaredAlternateIconImages());
  LiveActivityManager::shared().alternateIconName = [] {
    return platform::app::AlternateIcons::alternateIconName();
  };
  runtime_ = std::make_unique<ui::Runtime>(ui::embed(MurviWindow{&context_}));
  runtime_->onActionFailure([this](const std::exception& error) { actionFailed(error); });
  auto& strategy = StrategyManager::shared();
  strategy.setLiveActivityManager(&LiveActivityManager::shared());
  sheets_.connect(strategy);
  runtime_->environmentObject(authorizer_);
  runtime_->environmentObject(AlertsManager::shared());
  runtime_->environmentObject(strategy);
  runtime_->environmentObject(sheets_);
  runtime_->environmentObject(navigation_);
  runtime_->environmentObject(nfcWriter_);
  runtime_->environmentObject(rating_);
  runtime_->environmentObject(LiveActivityManager::shared());
  runtime_->environmentObject(ThemeManager::shared());
  runtime_->environmentObject(QuickActionManager::shared());
  runtime_->environmentObject(donationManager_);
  // The home screen reads the store on every evaluation; a save anywhere brings it up to date.
  saves_ =
      platform::data::ModelContext::observeDidSave([this](const auto&) { runtime_->invalidate(); });
  // Behind the window's first update, which the environment above has posted: the phrases read
  // every profile by name, which the first frame does not need to wait for. A question for the
  // shortcuts that comes sooner reads them first.
  intents_.readParametersOnNextTurn();
}

MurviApp::~MurviApp() = default;

void MurviApp::actionFailed(const std::exception& error) {
  // The steps done before the failure stay where the store takes them; the models' changes it
  // refuses are dropped, so that no screen shows what a later launch would not find.
  try {
    context_.save();
  } catch (const platform::data::ModelError&) {
    try {
      context_.rollback();
    } catch (const platform::data::ModelError&) {
      // Ignored: a store that cannot be read is met again by whoever reads it next.
    }
  }
  // The running session as stored, with the restrictions that go with it.
  auto& strategy = StrategyManager::shared();
  strategy.loadActiveSession(context_);
  if (platform::foundation::reportsFullDisk(error))
    strategy.errorMessage = std::string(StrategyManager::kDiskFullMessage);
}

void MurviApp::setScenePhase(ui::ScenePhase phase) {
  auto& environment = runtime_->environment();
  if (environment.get(ui::env::scenePhase) != phase) {
    // A trip to the background and back that arrives in one turn of the run loop is still two
    // changes: the screens that follow the phase (the access check, the session timer) must see
    // the first before the second undoes it, so a change no evaluation has seen is drawn first.
    if (phaseChangedAt_ == runtime_->evaluationCount()) runtime_->update();
    phaseChangedAt_ = runtime_->evaluationCount();
  }
  platform::app::Application::shared().setSceneForegroundActive(phase == ui::ScenePhase::active);
  environment.set(ui::env::scenePhase, phase);
  runtime_->invalidate();
}

void MurviApp::openURL(const std::string& url) { navigation_.handleLink(url); }

void MurviApp::continueUserActivity(const std::string& activityType, const Json& userInfo) {
  if (activityType != kBrowsingWebActivityType) return;
  auto url = userInfo.find("webpageURL");
  if (url == userInfo.end() || !url->is_string()) return;
  navigation_.handleLink(url->get<std::string>());
}

bool MurviApp::performActionForShortcutItem(const platform::app::ShortcutItem& item) {
  bool handled = false;
  sceneDelegate_.performActionForShortcutItem(item, [&handled](bool taken) { handled = taken; });
  return handled;
}

bool MurviApp::handle(const platform::app::HostMessage& message) {
  if (message.type == protocol::Launch::type || message.type == protocol::Tick::type) {
    // The store's transaction updates: approvals and refunds that happened elsewhere.
    platform::store::Store::shared().checkForUpdates();
    // A tick redraws nothing by itself: what moves with time has its own timers on the device
    // clock. It only looks whether a store the screen shows was written by another program
    // (a version read per store), so a screen standing still costs nothing.
    if (message.type == protocol::Tick::type) {
      runtime_->checkForChanges();
      return true;
    }
  } else if (auto appearance = message.as<protocol::Appearance>()) {
    runtime_->environment().set(ui::env::colorScheme, appearance->colorScheme == "dark"
                                                          ? ui::ColorScheme::dark
                                                          : ui::ColorScheme::light);
    runtime_->invalidate();
  } else if (auto accessibility = message.as<protocol::AccessibilitySettings>()) {
    runtime_->environment().set(ui::env::reduceMotion, accessibility->reduceMotion);
    runtime_->invalidate();
  } else if (auto storefront = message.as<protocol::Storefront>()) {
    platform::store::Store::shared().storefrontDidChange(storefront->countryCode);
  } else if (UnlockHostBridge::handle(message)) {
    // A tag in the NFC field or a scanned code: the reader's result arrives on the run loop.
  } else if (auto task = message.as<protocol::BackgroundTask>()) {
    // Ignored: a launch for an identifier nobody registered, or with nothing pending.
    platform::background::BGTaskScheduler::shared().launch(task->identifier);
  } else if (auto phase = message.as<protocol::ScenePhase>()) {
    if (phase->phase == "active")
      setScenePhase(ui::ScenePhase::active);
    else if (phase->phase == "inactive")
      setScenePhase(ui::ScenePhase::inactive);
    else if (phase->phase == "background")
      setScenePhase(ui::ScenePhase::background);
  } else if (auto url = message.as<protocol::OpenURL>()) {
    openURL(url->url);
  } else if (auto activity = message.as<protocol::UserActivity>()) {
    continueUserActivity(activity->activityType, activity->userInfo);
  } else if (auto action = message.as<protocol::QuickAction>()) {
    platform::app::ShortcutItem item;
    item.type = action->actionType;
    auto info = message.body.find("userInfo");
    if (info != message.body.end() && info->is_object()) item.userInfo = *info;
    // The completion handler's answer: the system learns whether the item was taken.
    platform::app::Application::shared().reply(
        protocol::QuickActionResult{action->id, performActionForShortcutItem(item)});
  } else if (auto intent = message.as<protocol::Intent>()) {
    platform::app::Application::shared().reply(intents_.perform(*intent));
  } else if (message.type == protocol::ShortcutsQuery::type) {
    platform::app::Application::shared().reply(intents_.shortcuts());
  } else {
    return false;
  }
  // Asked for, not drawn at once: the messages handled in one turn of the run loop (a launch
  // comes with its appearance and scene phase) give one redraw.
  runtime_->invalidate();
  return true;
}

}  // namespace murvi
