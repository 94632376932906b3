// The home screen as the program shows it: the dashboard with its presentations on a real
// store, started, stopped and presenting through the session controller.

#include <gtest/gtest.h>

#include <memory>

#include "app/home/alerts_manager.h"
#include "app/shell/murvi_app.h"
#include "app/shell/quick_action_manager.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/input_message.h"
#include "platform/ui/inspector.h"
#include "tests/support/profile_builder.h"
#include "tests/support/screen_fixture.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;
using platform::ui::Inspector;

// The fixture empties the shared managers before and after each test.
class HomeScreen : public ScreenFixture {
 protected:
  HomeScreen() : ScreenFixture(foundation::Date(757850400), "UTC") {}

  std::unique_ptr<MurviApp> app;
  std::unique_ptr<Inspector> ui;

  // Access is granted by default so that tests begin without an access alert; a test that needs
  // another status sets it after this and before show().
  void SetUp() override {
    ScreenFixture::SetUp();
    AuthorizationCenter::setStatus(AuthorizationStatus::approved);
  }
  // The identifier check needs the live runtime, so it comes first. The inspector was built on the
  // app's runtime and is released before the app, and the base fixture is torn down last.
  void TearDown() override {
    if (app) expectIdentifiersInStyle(app->runtime());
    resetSharedManagers();
    ui.reset();
    app.reset();
    ScreenFixture::TearDown();
  }

  // The strategy is set before adjust runs, so adjust may replace it as well as set the order or
  // other values.
  BlockedProfiles::Ptr addProfile(
      const std::string& name, const std::string& strategy,
      std::function<void(BlockedProfiles::Parameters&)> adjust = nullptr) {
    return test::addProfile(context(), name, [&](auto& in) {
      in.blockingStrategyId = strategy;
      if (adjust) adjust(in);
    });
  }

  // Profiles, defaults and authorization are put in place before this call, so the app finds them
  // when it is built.
  void show() {
    app = std::make_unique<MurviApp>(context());
    ui = std::make_unique<Inspector>(app->runtime());
    ui->settle();
  }

  // Tests compare the complete list, so an unexpected second presentation fails them just as a
  // missing one does.
  std::vector<std::string> presentationKinds() {
    std::vector<std::string> kinds;
    for (auto& p : ui->presentations()) kinds.push_back(p.kind());
    return kinds;
  }
  // Gives the alert's properties as JSON text, which tests search for a phrase instead of matching
  // whole.
  std::string alertText() {
    return ui->presentation("Alert").findKind("AlertContent").props().dump();
  }
  static std::string id(const BlockedProfiles::Ptr& p) { return p->id().uuidString(); }
};

// No profile is added, which is what brings up the welcome. Each entry's sheet is dismissed before
// the next is tapped, so the second tap starts from the bare dashboard again.
TEST_F(HomeScreen, ANewUserIsWelcomedAndEveryCreationEntryOpensAScreen) {
  show();
  ASSERT_TRUE(ui->hasIdentifier("welcome")) << ui->dump();
  for (const char* entry : {"Start guided profile setup", "Use the full profile editor"}) {
    SCOPED_TRACE(entry);
    ui->findLabel(entry).tap();
    ui->settle();
    ASSERT_EQ(presentationKinds(), std::vector<std::string>{"Sheet"});
    ui->presentation("Sheet").dismiss();
    ui->settle();
    EXPECT_TRUE(ui->presentations().empty());
  }
}

// Follows one session from the launcher to its end. Study exists so that the picker has a choice
// to make; the test selects nothing, and Work, the first in order, is the one started.
TEST_F(HomeScreen, TheLauncherPicksAProfileStartsItAndOpensTheRunningSession) {
  auto work = addProfile("Work", "ManualBlockingStrategy");
  addProfile("Study", "ManualBlockingStrategy", [](auto& in) { in.order = 1; });
  show();
  ui->findLabel("Start Profile").tap();
  ui->settle();
  ASSERT_TRUE(ui->hasIdentifier("startProfilePicker")) << ui->dump();
  ui->findLabel("Start selected profile").tap();
  ui->settle();
  ASSERT_TRUE(StrategyManager::shared().isBlocking());
  EXPECT_EQ(StrategyManager::shared().activeSession.get()->blockedProfile()->id(), work->id());
  EXPECT_TRUE(ui->presentations().empty()) << "the picker closes after Go";

  ui->findLabel("Active Profile Work").tap();
  ui->settle();
  ASSERT_TRUE(ui->hasIdentifier("activeSession")) << ui->dump();
  // The label is looked up inside the sessionStop element, so another "Stop" elsewhere on the
  // screen cannot be tapped by mistake.
  ui->findIdentifier("sessionStop").findLabel("Stop").tap();
  ui->settle();
  EXPECT_FALSE(StrategyManager::shared().isBlocking());
  EXPECT_TRUE(ui->presentations().empty()) << "the running-session screen closes with its session";
  EXPECT_TRUE(ui->hasIdentifier("homeLauncherStart"));
}

TEST_F(HomeScreen, AStopOfferedByAStaleScreenNeverStartsTheProfile) {
  auto work = addProfile("Work", "ManualBlockingStrategy");
  show();
  ui->findIdentifier("profileStart." + id(work)).tap();
  ui->settle();
  // Taken while the session runs and kept, so that its node id can be used after the session has
  // ended.
  auto stop = ui->findIdentifier("profileStop." + id(work));
  // The session ends elsewhere before the screen has redrawn.
  StrategyManager::shared().stopBlocking(context());
  // The page sends the tap for the node it still shows; the redrawn menu no longer holds it,
  // so the input is refused rather than given to whatever stands there now.
  platform::ui::InputMessage tapOnStaleStop;
  // Sends the message straight to the runtime, as the page would, with no settle since the session
  // ended. The inspector's own tap is tried separately below and must throw.
  tapOnStaleStop.node = stop.id();
  tapOnStaleStop.action = "tap";
  auto result = app->runtime().dispatch(tapOnStaleStop);
  EXPECT_FALSE(result.ok);
  // rfind with position 0 matches only at the start, so this tests that the error begins with "no
  // node".
  EXPECT_EQ(result.error.rfind("no node", 0), 0u) << result.error;
  EXPECT_THROW(stop.tap(), platform::ui::InspectorError);
  ui->settle();
  EXPECT_FALSE(StrategyManager::shared().isBlocking());
}

// Covers a sheet that is dismissed and one that is completed. The scanner's dismissal starts
// nothing, so the session found at the end can only come from the timer.
TEST_F(HomeScreen, StartsThatNeedASheetPresentItFromTheHomeScreen) {
  auto qr = addProfile("Scan", "QRCodeBlockingStrategy");
  auto timer = addProfile("Timer", "ShortcutTimerBlockingStrategy", [](auto& in) {
    in.order = 1;
    in.askForStartSettings = true;
  });
  show();
  ui->findIdentifier("profileStart." + id(qr)).tap();
  ui->settle();
  ASSERT_EQ(presentationKinds(), std::vector<std::string>{"Sheet"}) << ui->dump();
  EXPECT_TRUE(ui->presentation("Sheet").findKind("LabeledCodeScannerView").exists());
  ui->presentation("Sheet").dismiss();
  ui->settle();
  EXPECT_FALSE(app->strategySheetPresenter().showCustomStrategyView.get());
  EXPECT_TRUE(app->strategySheetPresenter().customStrategyView.get())
      << "dismissal leaves the view as it was";

  // The scanner view is still stored from the first start, so this also shows that a new start
  // replaces it and does not present the old one again.
  ui->findIdentifier("profileStart." + id(timer)).tap();
  ui->settle();
  ASSERT_TRUE(ui->presentation("Sheet").findKind("TimerDurationView").exists()) << ui->dump();
  ui->findIdentifier("timerAction").tap();
  ui->settle();
  ASSERT_TRUE(StrategyManager::shared().isBlocking());
  EXPECT_TRUE(ui->presentations().empty());
}

TEST_F(HomeScreen, AnErrorRaisedAsTheSessionScreenClosesIsShownOnTheDashboard) {
  addProfile("Work", "ManualBlockingStrategy");
  show();
  ui->findLabel("Start Profile").tap();
  ui->settle();
  ui->findLabel("Start selected profile").tap();
  ui->settle();
  ui->findLabel("Active Profile Work").tap();
  ui->settle();
  ASSERT_TRUE(ui->hasIdentifier("activeSession"));

  // As a reset whose save failed does: the text, then the session's end, in one turn.
  auto& strategy = StrategyManager::shared();
  // No settle stands between the error and the stop, so the screen meets both changes together:
  // the session cover has to close and the alert still has to appear, on the dashboard.
  strategy.errorMessage = std::string("The session was reset, but its history could not be saved.");
  strategy.stopBlocking(context());
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("activeSession"));
  ASSERT_EQ(presentationKinds(), std::vector<std::string>{"Alert"}) << ui->dump();
  EXPECT_NE(alertText().find("its history could not be saved"), std::string::npos) << alertText();
  ui->findIdentifier("homeAlertOk").tap();
  ui->settle();
  EXPECT_TRUE(ui->presentations().empty());
  // Tapping OK must also clear the manager's text, not just close the alert.
  EXPECT_EQ(strategy.errorMessage.get(), std::nullopt);
}

// The user refuses the prompt: the status starts as denied and the prompt's answer is false, so
// the request made from the sheet fails.
TEST_F(HomeScreen, AFailedAccessRequestFromTheAlertSheetIsShownAtOnce) {
  foundation::UserDefaults::standard().set("showIntroScreen", false);
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  AuthorizationCenter::setPromptAnswer(false);
  show();
  ui->findIdentifier("homeAlertCard.screen-time-access").tap();
  ui->settle();
  ui->findIdentifier("homeAlertPrimary").findLabel("Allow Screen Time Access").tap();
  ui->settle();
  // The list holds the alert alone, so the sheet that made the request has already closed by the
  // time the failure is shown.
  ASSERT_EQ(presentationKinds(), std::vector<std::string>{"Alert"}) << ui->dump();
  EXPECT_NE(alertText().find("Screen Time Authorization Failed"), std::string::npos) << alertText();
  ui->findIdentifier("authorizationFailureOk").tap();
  ui->settle();
  EXPECT_TRUE(ui->presentations().empty());
  // The flag must drop along with the alert, as it is what records that the error is being shown.
  EXPECT_FALSE(app->requestAuthorizer().showAuthorizationError.get());
}

}  // namespace
}  // namespace murvi
