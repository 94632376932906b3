#include "app/shell/murvi_app.h"

#include "app/shell/home_view.h"
#include "app/shell/live_activity_manager.h"
#include "app/shell/quick_action_manager.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/model_hooks.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/application.h"
#include "platform/app/host_protocol.h"

namespace murvi {

namespace protocol = platform::app::protocol;
namespace ui = platform::ui;
using platform::foundation::Json;

void MurviApp::connectModelHooks() {
  auto& hooks = ModelHooks::shared();
  hooks.removeScheduleTimerActivity = [](const BlockedProfiles& profile) {
    DeviceActivityCenterUtil::removeScheduleTimerActivity(profile);
  };
  hooks.hasActiveScheduleTimerActivity = [](const BlockedProfiles& profile) {
    return DeviceActivityCenterUtil::getActiveScheduleTimerActivity(profile).has_value();
  };
}

MurviApp::MurviApp(platform::data::ModelContext& context) : context_(context) {
  runtime_ = std::make_unique<ui::Runtime>(ui::embed(HomeView{&context_}));
  auto& strategy = StrategyManager::shared();
  strategy.setLiveActivityManager(&LiveActivityManager::shared());
  runtime_->environmentObject(authorizer_);
  runtime_->environmentObject(strategy);
  runtime_->environmentObject(navigation_);
  runtime_->environmentObject(rating_);
  runtime_->environmentObject(LiveActivityManager::shared());
  // The home screen reads the store on every evaluation; a save anywhere brings it up to date.
  saves_ = platform::data::ModelContext::observeDidSave([this](const auto&) { runtime_->invalidate(); });
}

MurviApp::~MurviApp() = default;

void MurviApp::setScenePhase(ui::ScenePhase phase) {
  platform::app::Application::shared().setSceneForegroundActive(phase == ui::ScenePhase::active);
  runtime_->environment().set(ui::env::scenePhase, phase);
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
  return QuickActionManager::shared().handleShortcutItem(item);
}

bool MurviApp::handle(const platform::app::HostMessage& message) {
  if (message.type == protocol::Launch::type || message.type == protocol::Tick::type) {
    runtime_->invalidate();
  } else if (auto phase = message.as<protocol::ScenePhase>()) {
    if (phase->phase == "active") setScenePhase(ui::ScenePhase::active);
    else if (phase->phase == "inactive") setScenePhase(ui::ScenePhase::inactive);
    else if (phase->phase == "background") setScenePhase(ui::ScenePhase::background);
  } else if (auto url = message.as<protocol::OpenURL>()) {
    openURL(url->url);
  } else if (auto activity = message.as<protocol::UserActivity>()) {
    continueUserActivity(activity->activityType, activity->userInfo);
  } else if (auto action = message.as<protocol::QuickAction>()) {
    platform::app::ShortcutItem item;
    item.type = action->actionType;
    auto info = message.body.find("userInfo");
    if (info != message.body.end() && info->is_object()) item.userInfo = *info;
    performActionForShortcutItem(item);
  } else {
    return false;
  }
  runtime_->update();
  return true;
}

}  // namespace murvi
