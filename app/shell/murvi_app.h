#pragma once
// The main program's application: the window with the home screen, the managers the interface
// receives from the environment, and the routing of what the system delivers to a running
// program (scene phases, opened URLs, web-browsing activities, quick actions) to the part that
// handles it. The program's main only connects it to the host.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/intents/intent_dispatcher.h"
#include "app/settings/tip_manager.h"
#include "app/shell/murvi_app_delegate.h"
#include "app/shell/murvi_scene_delegate.h"
#include "app/shell/navigation_manager.h"
#include "app/shell/rating_manager.h"
#include "app/shell/request_authorizer.h"
#include "app/unlock/nfc_writer.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/data/signal.h"
#include "platform/ui/runtime.h"

namespace platform::app {
struct HostMessage;
struct ShortcutItem;
}  // namespace platform::app

namespace murvi {

class MurviApp {
 public:
  static constexpr const char* kBrowsingWebActivityType = "NSUserActivityTypeBrowsingWeb";

  // `context` is the shared container's main context; it outlives the app.
  explicit MurviApp(platform::data::ModelContext& context);
  ~MurviApp();
  MurviApp(const MurviApp&) = delete;
  MurviApp& operator=(const MurviApp&) = delete;

  // Connects the profile operations of the models stored in `container` to the enforcement
  // layer and the session controller. The app does so for its context's container when it is
  // created; what works with a store without the app calls it itself.
  static void connectModelHooks(platform::data::ModelContainer& container);

  platform::ui::Runtime& runtime() { return *runtime_; }
  NavigationManager& navigationManager() { return navigation_; }
  RatingManager& ratingManager() { return rating_; }
  NFCWriter& nfcWriter() { return nfcWriter_; }
  RequestAuthorizer& requestAuthorizer() { return authorizer_; }
  TipManager& donationManager() { return donationManager_; }
  StrategySheetPresenter& strategySheetPresenter() { return sheets_; }

  // Applies one message of the host and brings the window up to date. Messages the shell does
  // not handle (inputs are the caller's) return false.
  bool handle(const platform::app::HostMessage& message);

  // What the system delivers.
  void setScenePhase(platform::ui::ScenePhase phase);
  void openURL(const std::string& url);
  void continueUserActivity(const std::string& activityType,
                            const platform::foundation::Json& userInfo);
  // A quick action chosen while the program runs, through the scene's delegate: the result goes
  // back to the system.
  bool performActionForShortcutItem(const platform::app::ShortcutItem& item);
  // How the window scene was connected when the program started.
  const platform::app::SceneConfiguration& sceneConfiguration() const { return scene_; }

 private:
  static std::vector<BlockedProfiles::Ptr> heldProfiles(platform::data::ModelContext& context);
  // What a tap, a switch or any other input did not finish because it threw (a store that
  // refused its write: a full disk): kept where the stores take it, dropped elsewhere, and the
  // user told when freeing space helps.
  void actionFailed(const std::exception& error);

  platform::data::ModelContext& context_;
  MurviAppDelegate appDelegate_;
  // The system connects the window scene before any view exists; the launch brings no quick
  // action of its own (the host sends a chosen one as a message of its own).
  platform::app::SceneConfiguration scene_ =
      appDelegate_.configurationForConnectingSceneSession({}, {});
  MurviSceneDelegate sceneDelegate_;
  // The profile list, which the launch reads at three places (the shortcuts' phrases, the first
  // frame and its reactions): the store serves it once per version only while someone holds it.
  std::vector<BlockedProfiles::Ptr> launchProfiles_ = heldProfiles(context_);
  // The shortcut phrases' values are read once the first frame is out (see the constructor).
  IntentDispatcher intents_{context_.container(), IntentDispatcher::FirstRead::onNextTurn};
  RequestAuthorizer authorizer_;
  NavigationManager navigation_;
  NFCWriter nfcWriter_;
  RatingManager rating_;
  TipManager donationManager_;
  StrategySheetPresenter sheets_;
  std::unique_ptr<platform::ui::Runtime> runtime_;
  platform::data::Connection saves_;
  // The evaluation count when the scene phase last changed: while it stands, no screen has
  // seen that change yet.
  std::optional<std::size_t> phaseChangedAt_;
};

}  // namespace murvi
