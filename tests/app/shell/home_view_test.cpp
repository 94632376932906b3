#include "app/shell/home_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/home/alerts_manager.h"
#include "app/shell/live_activity_manager.h"
#include "app/shell/murvi_app.h"
#include "app/shell/quick_action_manager.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/nfc_tag_scanner.h"
#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/timer_activity_util.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/nfc_scanner_util.h"
#include "core/strategies/strategy_manager.h"
#include "core/strategies/timers_util.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"
#include "platform/nfc/nfc_field.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "platform/ui/inspector.h"
#include "tests/support/profile_builder.h"
#include "tests/support/screen_fixture.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;
using platform::ui::Inspector;

// The home screen of MurviApp on a fresh device with a store (the fixture empties the shared
// managers before and after each test).
class HomeViewTest : public ScreenFixture {
 protected:
  HomeViewTest() : ScreenFixture(foundation::Date(757850400)) {}

  std::unique_ptr<MurviApp> app;
  std::unique_ptr<Inspector> ui;

  void SetUp() override {
    ScreenFixture::SetUp();
    // Access granted: the introduction closes as soon as the home screen has asked.
    AuthorizationCenter::setStatus(AuthorizationStatus::approved);
  }
  void TearDown() override {
    if (app) expectIdentifiersInStyle(app->runtime());
    resetSharedManagers();
    ui.reset();
    app.reset();
    ScreenFixture::TearDown();
  }

  BlockedProfiles::Ptr addProfile(
      const std::string& name, std::int64_t order,
      std::function<void(BlockedProfiles::Parameters&)> adjust = nullptr) {
    return test::addProfile(context(), name, [&](auto& in) {
      in.order = order;
      if (adjust) adjust(in);
    });
  }

  void show() {
    app = std::make_unique<MurviApp>(context());
    ui = std::make_unique<Inspector>(app->runtime());
    ui->settle();
  }

  bool hasPresentation(const std::string& kind) {
    for (auto& p : ui->presentations())
      if (p.kind() == kind) return true;
    return false;
  }

  // The shown alert's title and message.
  std::string alertText() {
    return ui->presentation("Alert").findKind("AlertContent").props().dump();
  }

  static std::string link(const BlockedProfiles::Ptr& profile) {
    return "https://murvi.example/profile/" + profile->id().uuidString();
  }
};

TEST_F(HomeViewTest, ShowsTheProfilesInOrderAndRegistersTheirQuickActions) {
  auto second = addProfile("Study", 1);
  auto first = addProfile("Work", 0);
  show();

  EXPECT_TRUE(
      ui->findIdentifier("profileRow." + first->id().uuidString()).findText("Work").exists());
  EXPECT_TRUE(
      ui->findIdentifier("profileRow." + second->id().uuidString()).findText("Study").exists());
  const auto& items = platform::app::Application::shared().shortcutItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].localizedTitle, "Start Work");
  EXPECT_EQ(items[1].localizedTitle, "Start Study");
}

TEST_F(HomeViewTest, TheQuickActionsFollowARenamedReorderedOrDeletedProfile) {
  auto work = addProfile("Work", 0);
  auto study = addProfile("Study", 1);
  show();
  const auto titles = [] {
    std::vector<std::string> out;
    for (const auto& item : platform::app::Application::shared().shortcutItems())
      out.push_back(item.localizedTitle);
    return out;
  };
  ASSERT_EQ(titles(), (std::vector<std::string>{"Start Work", "Start Study"}));

  work->setName("Rest");
  context().save();
  ui->settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Start Rest", "Start Study"}));

  work->setOrder(2);
  context().save();
  ui->settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Start Study", "Start Rest"}));

  context().deleteModel(study);
  context().save();
  ui->settle();
  EXPECT_EQ(titles(), std::vector<std::string>{"Start Rest"});
}

// The launch draws its first frame before the shortcut phrases read every profile by name; a
// question for the shortcuts that comes sooner reads them first.
TEST_F(HomeViewTest, TheShortcutPhrasesAreReadOnceTheFirstFrameIsOutOrWhenAskedSooner) {
  addProfile("Work", 0);
  namespace protocol = platform::app::protocol;
  const auto startPhrases = [this] {
    EXPECT_TRUE(app->handle(platform::app::HostMessage::from(protocol::ShortcutsQuery{})));
    const auto& replies = platform::app::Application::shared().replies();
    if (replies.empty()) return std::vector<std::string>{};
    auto reply = replies.back().as<protocol::Shortcuts>();
    if (!reply) return std::vector<std::string>{};
    return reply->shortcuts.at(0).at("phrases").get<std::vector<std::string>>();
  };
  const auto renameInAnotherProgram = [this](const char* from, const char* to) {
    platform::foundation::SqliteDatabase other(container->database().path());
    other.exec(std::string("UPDATE \"BlockedProfiles\" SET \"name\" = '") + to +
               "' WHERE \"name\" = '" + from + "'");
  };

  app = std::make_unique<MurviApp>(context());
  renameInAnotherProgram("Work", "Rest");
  ui = std::make_unique<Inspector>(app->runtime());
  ui->settle();
  EXPECT_EQ(startPhrases()[1], "Start Rest in Murvi") << "read after the launch's first turn";
  renameInAnotherProgram("Rest", "Gym");
  EXPECT_EQ(startPhrases()[1], "Start Rest in Murvi") << "kept until the next update";

  ui.reset();
  app.reset();
  app = std::make_unique<MurviApp>(context());
  EXPECT_EQ(startPhrases()[1], "Start Gym in Murvi") << "asked before the run loop turned";
  ui = std::make_unique<Inspector>(app->runtime());
  ui->settle();
}

TEST_F(HomeViewTest, ThePhonesAppearanceBecomesTheScreensColourScheme) {
  show();
  namespace protocol = platform::app::protocol;
  for (const char* scheme : {"dark", "light"}) {
    EXPECT_TRUE(app->handle(platform::app::HostMessage::from(protocol::Appearance{scheme})));
    EXPECT_EQ(app->runtime().environment().get(platform::ui::env::colorScheme),
              std::string(scheme) == "dark" ? platform::ui::ColorScheme::dark
                                            : platform::ui::ColorScheme::light);
  }
}

TEST_F(HomeViewTest, ThePhonesReduceMotionBecomesTheScreensSetting) {
  show();
  namespace protocol = platform::app::protocol;
  for (const bool on : {true, false}) {
    EXPECT_TRUE(app->handle(platform::app::HostMessage::from(protocol::AccessibilitySettings{on})));
    EXPECT_EQ(app->runtime().environment().get(platform::ui::env::reduceMotion), on);
  }
}

TEST_F(HomeViewTest, AProfileLinkStartsTheProfileAndTheSameLinkAgainStopsIt) {
  auto profile = addProfile("Work", 0);
  show();
  auto& strategy = StrategyManager::shared();

  app->openURL(link(profile));
  ui->settle();
  EXPECT_TRUE(strategy.isBlocking());
  EXPECT_TRUE(ui->findLabel("Active Profile Work").exists()) << ui->dump();
  EXPECT_EQ(app->navigationManager().profileId.get(), std::nullopt);
  EXPECT_EQ(app->navigationManager().link.get(), std::nullopt);

  app->openURL(link(profile));
  ui->settle();
  EXPECT_FALSE(strategy.isBlocking());
  EXPECT_TRUE(ui->hasIdentifier("homeLauncherStart"));
}

TEST_F(HomeViewTest, MalformedLinksStartNothingAndALinkWithoutAUUIDShowsTheControllersError) {
  addProfile("Work", 0);
  show();
  for (const char* url : {"murvi://", "https://murvi.example/profile", "garbage text",
                          "https://murvi.example/Profile/x"}) {
    app->openURL(url);
    ui->settle();
    EXPECT_FALSE(StrategyManager::shared().isBlocking()) << url;
    EXPECT_TRUE(ui->presentations().empty()) << url;
  }

  app->openURL("https://murvi.example/profile/not-a-uuid");
  ui->settle();
  EXPECT_FALSE(StrategyManager::shared().isBlocking());
  EXPECT_NE(alertText().find("failed to parse profile in tag"), std::string::npos) << alertText();
  ui->findIdentifier("homeAlertOk").tap();
  ui->settle();
  EXPECT_TRUE(ui->presentations().empty());
  EXPECT_EQ(StrategyManager::shared().errorMessage.get(), std::nullopt);
}

TEST_F(HomeViewTest, AQuickActionStartsItsProfileOnceAndClearsThePendingIdentifier) {
  auto profile = addProfile("Work", 0);
  show();

  EXPECT_TRUE(
      app->performActionForShortcutItem(QuickActionManager::shortcutItem({profile->id(), "Work"})));
  ui->settle();
  EXPECT_TRUE(StrategyManager::shared().isBlocking());
  EXPECT_EQ(QuickActionManager::shared().pendingProfileId.get(), std::nullopt);
}

// The scene delegate hands the system what the quick-action manager answered: taken only for a
// start-profile item with a profile UUID.
TEST_F(HomeViewTest, TheSystemHearsWhetherAQuickActionWasTaken) {
  auto profile = addProfile("Work", 0);
  show();
  namespace protocol = platform::app::protocol;
  struct Case {
    std::string id;
    std::string type;
    foundation::Json userInfo;
    bool handled;
  };
  const std::string start = "com.murvi.quickaction.startProfile";
  for (const auto& c : std::vector<Case>{
           {"another type",
            "com.murvi.quickaction.other",
            {{"profileId", profile->id().uuidString()}},
            false},
           {"no identifier", start, foundation::Json::object(), false},
           {"not a UUID", start, {{"profileId", "Work"}}, false},
           {"its profile", start, {{"profileId", profile->id().uuidString()}}, true},
       }) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(app->handle(
        platform::app::HostMessage::from(protocol::QuickAction{c.type, c.userInfo, c.id})));
    const auto& replies = platform::app::Application::shared().replies();
    ASSERT_FALSE(replies.empty());
    auto answer = replies.back().as<protocol::QuickActionResult>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (protocol::QuickActionResult{c.id, c.handled}));
  }
  ui->settle();
  EXPECT_TRUE(StrategyManager::shared().isBlocking());
}

TEST_F(HomeViewTest, AColdLaunchQuickActionWaitsForTheProfilesBeforeStarting) {
  // Chosen before the window exists and before any profile is stored.
  auto id = foundation::UUID();
  QuickActionManager::shared().pendingProfileId = id;
  show();
  EXPECT_EQ(QuickActionManager::shared().pendingProfileId.get(),
            std::optional<foundation::UUID>(id));
  EXPECT_FALSE(StrategyManager::shared().isBlocking());
}

// Managers of the test's own, for a home screen shown without the app; they outlive the screen.
struct HomeViewWithItsOwnManagers : HomeViewTest {
  QuickActionManager quickActions;
  NavigationManager navigation;
  RatingManager rating;
  RequestAuthorizer authorizer;
};

// The window hands the home screen its quick-action manager; a screen built with another one
// answers that one alone.
TEST_F(HomeViewWithItsOwnManagers,
       TheHomeScreenStartsThePendingProfileOfTheQuickActionManagerItIsHanded) {
  auto profile = addProfile("Work", 0);
  quickActions.pendingProfileId = profile->id();
  ScreenFixture::show(platform::ui::embed(HomeView{&context()}), [&](platform::ui::Runtime& r) {
    r.environmentObject(navigation);
    r.environmentObject(rating);
    r.environmentObject(authorizer);
    r.environmentObject(quickActions);
  });
  ASSERT_TRUE(StrategyManager::shared().isBlocking());
  EXPECT_EQ(StrategyManager::shared().activeSession.get()->blockedProfile()->id(), profile->id());
  EXPECT_EQ(quickActions.pendingProfileId.get(), std::nullopt);
}

TEST_F(HomeViewTest, QuickActionsThatCannotStartShowWhoops) {
  auto work = addProfile("Work", 0);
  auto study = addProfile("Study", 1);
  show();

  QuickActionManager::shared().handleShortcutItem(
      QuickActionManager::shortcutItem({foundation::UUID(), "Gone"}));
  ui->settle();
  EXPECT_NE(alertText().find("That profile no longer exists."), std::string::npos) << alertText();
  EXPECT_EQ(QuickActionManager::shared().pendingProfileId.get(), std::nullopt);
  ui->findIdentifier("homeAlertOk").tap();
  ui->settle();

  ui->findIdentifier("profileStart." + work->id().uuidString()).tap();
  ui->settle();
  ASSERT_TRUE(StrategyManager::shared().isBlocking());

  QuickActionManager::shared().handleShortcutItem(
      QuickActionManager::shortcutItem({study->id(), "Study"}));
  ui->settle();
  EXPECT_NE(alertText().find("Stop the active profile before starting another one."),
            std::string::npos)
      << alertText();
  EXPECT_TRUE(StrategyManager::shared().isBlocking());
  EXPECT_TRUE(ui->findLabel("Active Profile Work").exists());
}

}  // namespace
}  // namespace murvi

namespace murvi {
namespace {

TEST_F(HomeViewTest, WithoutScreenTimeAccessTheIntroductionAsksForItUntilGranted) {
  struct Case {
    bool allow;
    bool introOpen;  // after Continue
  };
  for (auto c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.allow);
    foundation::UserDefaults::standard().removeObject("showIntroScreen");
    AuthorizationCenter::setStatus(AuthorizationStatus::notDetermined);
    AuthorizationCenter::setPromptAnswer(c.allow);
    show();
    ASSERT_TRUE(hasPresentation("FullScreenCover")) << ui->dump();
    EXPECT_TRUE(ui->hasIdentifier("homeAlertCard.screen-time-access"));

    // The welcome and the features first; Continue on the last step asks.
    for (int step = 0; step < 3; ++step) ui->findIdentifier("introContinue").tap();
    ui->settle();
    EXPECT_EQ(hasPresentation("FullScreenCover"), c.introOpen);
    EXPECT_EQ(ui->hasIdentifier("homeAlertCard.screen-time-access"), !c.allow);
    if (!c.allow) {
      auto failure = ui->presentation("Alert").findKind("AlertContent").props().dump();
      EXPECT_NE(failure.find("Screen Time Authorization Failed"), std::string::npos) << failure;
      EXPECT_NE(failure.find("\\n\\nDomain: FamilyControls.FamilyControlsError\\nCode: "),
                std::string::npos)
          << failure;
    }
    ui.reset();
    app.reset();
  }
  // Granted once, the introduction stays closed, also when access is later lost.
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  show();
  EXPECT_FALSE(hasPresentation("FullScreenCover"));
  EXPECT_TRUE(ui->hasIdentifier("homeAlertCard.screen-time-access"));
}

// The app's defaults refuse every write from now on, as on a full disk (SQLite's own text).
void fillDiskUnderStandardDefaults() {
  foundation::SqliteDatabase db(foundation::UserDefaults::standard().file());
  for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
    db.exec(std::string("CREATE TRIGGER full_disk_") + op + " BEFORE " + op +
            " ON defaults BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  }
}

// Access is granted again at every launch. A launch on a full disk writes nothing that has not
// changed, and a change that cannot be written is shown as the full disk, with the stored flag
// kept: the app goes on either way.
TEST_F(HomeViewTest, ALaunchOnAFullDiskGoesOnAndKeepsTheStoredIntroductionFlag) {
  struct Case {
    const char* name;
    std::optional<bool> stored;  // the flag before the launch
    bool alert;                  // the full disk is shown
  };
  const Case cases[] = {
      {"the introduction was closed before", false, false},
      {"the first launch with access", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObject("showIntroScreen");
    if (c.stored) defaults.set("showIntroScreen", *c.stored);
    fillDiskUnderStandardDefaults();
    ASSERT_NO_THROW(show());
    EXPECT_EQ(hasPresentation("Alert"), c.alert);
    if (c.alert) {
      EXPECT_NE(alertText().find(StrategyManager::kDiskFullMessage), std::string::npos)
          << alertText();
    }
    auto stored = defaults.object("showIntroScreen");
    EXPECT_EQ(stored.has_value(), c.stored.has_value());
    if (stored && c.stored) {
      EXPECT_EQ(defaults.boolValue("showIntroScreen"), *c.stored);
    }
    ui.reset();
    app.reset();
    foundation::SqliteDatabase db(defaults.file());
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
      db.exec(std::string("DROP TRIGGER full_disk_") + op);
  }
}

TEST_F(HomeViewTest, AScheduleAlertRepairsTheScheduleOnlyWhileNoSessionRuns) {
  auto evening = addProfile("Evening", 0, [](auto& in) {
    in.schedule = BlockedProfileSchedule{{Weekday::monday}, 18, 0, 22, 0};
  });
  auto work = addProfile("Work", 1);
  show();
  const std::string card = "homeAlertCard.schedule-out-of-sync-" + evening->id().uuidString();
  ui->findIdentifier("profileStart." + work->id().uuidString()).tap();
  ui->settle();
  ASSERT_TRUE(StrategyManager::shared().isBlocking());

  ui->findIdentifier(card).tap();
  ui->settle();
  EXPECT_EQ(ui->findIdentifier("homeAlertDisabledReason").text(),
            "Stop the active profile before repairing this schedule.");
  EXPECT_TRUE(ui->findIdentifier("homeAlertPrimary").findLabel("Fix Schedule").isDisabled());

  StrategyManager::shared().stopBlocking(context());
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("homeAlertDisabledReason"));
  ui->findIdentifier("homeAlertPrimary").tap();
  ui->settle();
  EXPECT_TRUE(DeviceActivityCenterUtil::getActiveScheduleTimerActivity(*evening));
  EXPECT_FALSE(ui->hasIdentifier(card));
  EXPECT_FALSE(hasPresentation("Sheet")) << "the repaired alert's sheet closes";
}

TEST_F(HomeViewTest, GoingToTheBackgroundStopsTheTimerAndActivationRestartsItAndRefreshesAlerts) {
  auto work = addProfile("Work", 0);
  show();
  ui->findIdentifier("profileStart." + work->id().uuidString()).tap();
  ui->settle();
  ASSERT_TRUE(StrategyManager::shared().timer.get());

  app->setScenePhase(platform::ui::ScenePhase::background);
  ui->settle();
  EXPECT_FALSE(StrategyManager::shared().timer.get());
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  app->setScenePhase(platform::ui::ScenePhase::inactive);
  ui->settle();
  EXPECT_FALSE(StrategyManager::shared().timer.get());
  EXPECT_FALSE(ui->hasIdentifier("homeAlertCard.screen-time-access"));

  app->setScenePhase(platform::ui::ScenePhase::active);
  ui->settle();
  EXPECT_TRUE(StrategyManager::shared().timer.get());
  EXPECT_TRUE(ui->hasIdentifier("homeAlertCard.screen-time-access"));
  EXPECT_FALSE(app->requestAuthorizer().isAuthorized.get());
}

// The page can send a trip to the background and back faster than the program draws: both
// messages are handled in one turn, and the return must still read as an activation.
TEST_F(HomeViewTest, ABackgroundAndAnActiveHandledInOneTurnStillReadAsAnActivation) {
  using platform::app::HostMessage;
  show();
  ASSERT_FALSE(ui->hasIdentifier("homeAlertCard.screen-time-access")) << ui->dump();
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  for (const char* phase : {"background", "active"})
    foundation::RunLoop::main().post([this, phase] {
      app->handle(HostMessage::from(platform::app::protocol::ScenePhase{phase}));
    });
  foundation::RunLoop::main().runUntilIdle();
  ui->settle();
  EXPECT_TRUE(ui->hasIdentifier("homeAlertCard.screen-time-access")) << ui->dump();
  EXPECT_FALSE(app->requestAuthorizer().isAuthorized.get());
}

TEST_F(HomeViewTest, AThemeChangeReachesTheRunningSessionsLiveActivity) {
  auto work = addProfile("Work", 0, [](auto& in) { in.enableLiveActivity = true; });
  show();
  auto& theme = ThemeManager::shared();
  theme.setSelectedColorName("Ocean Blue");  // no session: nothing to update
  ui->settle();
  EXPECT_TRUE(platform::widgets::LiveActivityCenter::activities("MurviWidgetAttributes").empty());

  ui->findIdentifier("profileStart." + work->id().uuidString()).tap();
  ui->settle();
  using State = MurviWidgetAttributes::ContentState;
  auto started = platform::widgets::LiveActivityCenter::activities("MurviWidgetAttributes");
  ASSERT_EQ(started.size(), 1u);
  // The activity starts with the theme chosen while no session ran.
  EXPECT_EQ(started[0].content.state.get<State>().themeColorName, "Ocean Blue");

  theme.setSelectedColorName("Sunset Coral");
  ui->settle();
  auto running = platform::widgets::LiveActivityCenter::activities("MurviWidgetAttributes");
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].id, started[0].id);  // updated in place, not started again
  EXPECT_EQ(running[0].content.state.get<State>().themeColorName, "Sunset Coral");
}

// The home screen keeps the profiles it fetched from one frame to the next, yet every change
// shows in the next frame: changes made through the model before they are saved, a rollback of
// them, and a write by another program once the store says it moved.
TEST_F(HomeViewTest, ProfileChangesShowInTheNextFrameSavedOrNotAndFromAnotherProgram) {
  auto work = addProfile("Work", 0);
  auto study = addProfile("Study", 1);
  show();
  // The changes below stay unsaved while the frame is drawn.
  context().setAutosaveEnabled(false);
  auto nextFrame = [this] {
    app->runtime().update();
    std::vector<std::string> names;
    for (const auto& row : ui->findAll([](const platform::ui::Node& n) {
           return n.identifier.rfind("profileRow.", 0) == 0;
         })) {
      // A row's texts open with its profile's name.
      const std::string text = row.text();
      names.push_back(text.substr(0, text.find(' ')));
    }
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(nextFrame(), (Names{"Work", "Study"}));

  BlockedProfiles::Parameters in;
  in.name = "Gym";
  in.blockingStrategyId = ManualBlockingStrategy::id;
  in.order = 2;
  auto gym = BlockedProfiles::create(in);
  context().insert(gym);
  EXPECT_EQ(nextFrame(), (Names{"Work", "Study", "Gym"}));
  study->setOrder(-1);
  EXPECT_EQ(nextFrame(), (Names{"Study", "Work", "Gym"}));
  context().deleteModel(work);
  EXPECT_EQ(nextFrame(), (Names{"Study", "Gym"}));
  context().rollback();
  EXPECT_EQ(nextFrame(), (Names{"Work", "Study"}));

  {
    // Another program: its own connection to the store.
    platform::foundation::SqliteDatabase other(container->database().path());
    other.exec("UPDATE \"BlockedProfiles\" SET \"name\" = 'Reading' WHERE \"name\" = 'Study'");
  }
  ui->settle();
  EXPECT_EQ(nextFrame(), (Names{"Work", "Reading"}));
}

// A screen standing still costs nothing: the host's ticks draw no frame while nothing shown
// changed, and the messages handled in one turn of the run loop (a launch comes with its
// appearance and scene phase) give one redraw.
TEST_F(HomeViewTest, TicksAloneDrawNothingAndMessagesHandledTogetherGiveOneRedraw) {
  namespace protocol = platform::app::protocol;
  using platform::app::HostMessage;
  addProfile("Work", 0);
  show();
  int frames = 0;
  app->runtime().onUpdate([&](const platform::ui::Node&) { ++frames; });
  auto handleTogether = [this](std::vector<HostMessage> messages) {
    for (auto& message : messages)
      foundation::RunLoop::main().post([this, message] { app->handle(message); });
    foundation::RunLoop::main().runUntilIdle();
  };
  const auto tick = HostMessage::from(protocol::Tick{foundation::Clock::now()});

  handleTogether({tick, tick, tick, tick, tick});
  EXPECT_EQ(frames, 0);

  handleTogether({HostMessage::from(protocol::Launch{}),
                  HostMessage::from(protocol::Appearance{"dark"}),
                  HostMessage::from(protocol::ScenePhase{"active"}), tick});
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(ui->findText("Work").exists()) << ui->dump();
}

// The monitor starts a session of a schedule while the home screen is open: the next tick
// shows it, and the one after the monitor ended it shows the launcher again.
TEST_F(HomeViewTest, ASessionAScheduleStartsAndEndsShowsAtTheNextTick) {
  auto work = addProfile("Work", 0);
  show();
  auto tick = [this] {
    app->handle(
        platform::app::HostMessage::from(platform::app::protocol::Tick{foundation::Clock::now()}));
    foundation::RunLoop::main().runUntilIdle();
  };
  tick();
  ASSERT_TRUE(ui->findIdentifier("homeLauncherStart").exists()) << ui->dump();

  SharedData::SessionSnapshot session;
  session.id = foundation::UUID().uuidString();
  session.tag = work->id().uuidString();
  session.blockedProfileId = work->id();
  session.startTime = foundation::Clock::now();
  session.forceStarted = true;
  SharedData::setActiveScheduleSession(session);
  tick();
  EXPECT_TRUE(ui->findLabel("Active Profile Work").exists()) << ui->dump();

  foundation::Clock::advance(60);
  SharedData::endActiveSession(session.id);
  tick();
  EXPECT_TRUE(ui->findIdentifier("homeLauncherStart").exists()) << ui->dump();
  EXPECT_FALSE(StrategyManager::shared().isBlocking());
}

TEST_F(HomeViewTest, ABackgroundTaskLaunchRunsTheDueNotificationBookkeeping) {
  show();
  TimersUtil::addBackgroundTask("due", foundation::Clock::now().addingTimeInterval(-60),
                                std::nullopt);
  TimersUtil::addBackgroundTask("later", foundation::Clock::now().addingTimeInterval(3600),
                                std::nullopt);
  ASSERT_EQ(platform::background::BGTaskScheduler::shared().pendingTaskRequests().size(), 1u);

  app->handle(platform::app::HostMessage::from(
      platform::app::protocol::BackgroundTask{TimersUtil::backgroundProcessingTaskIdentifier}));
  auto left = TimersUtil::loadPendingTasks();
  EXPECT_EQ(left.size(), 1u);
  EXPECT_TRUE(left.count("later"));
}

// A timer that ends while its session screen is open ends the session there: the screen goes
// home, whether the monitor reported the end on time or the clock jumped past it and no
// monitor ran; the session ends at the timer's end either way. Twice in a row, since the second
// session must not inherit what the first left behind.
TEST_F(HomeViewTest, ATimerThatEndsWhileItsSessionScreenIsOpenEndsTheSessionThere) {
  auto work = addProfile("Work", 0, [](auto& in) {
    in.blockingStrategyId = std::string("NFCTimerBlockingStrategy");
    in.strategyData =
        foundation::dataFromString(R"({"durationInMinutes":15,"hideStopButton":false})");
    in.selectedActivity.applicationTokens = {
        platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
  });
  show();
  struct Round {
    const char* name;
    double late;       // seconds past the timer's end when the program looks again
    bool monitorRuns;  // whether the monitor reports the end first
  };
  for (auto round : {Round{"on time", 1, true}, Round{"on time again", 1, true},
                     Round{"after a clock jump", 2 * 3600, false}}) {
    SCOPED_TRACE(round.name);
    StrategyManager::shared().startSessionFromBackground(work->id(), context(), 15);
    // The timer's interval starts at once; its start writes the shields.
    TimerActivityUtil::startTimerActivity(
        DeviceActivityCenterUtil::strategyTimerActivityName(work->id()));
    ui->settle();
    auto session = StrategyManager::shared().activeSession.get();
    ASSERT_TRUE(session);
    const auto timerEnd = session->startTime().addingTimeInterval(15 * 60);
    ui->findIdentifier("homeLauncherActive").tap();
    ui->settle();
    ASSERT_TRUE(ui->hasIdentifier("sessionTime")) << ui->dump();
    ASSERT_TRUE(platform::screentime::ManagedSettingsStore({AppBlockerUtil::kStoreName})
                    .shield.applications.get());

    foundation::Clock::set(timerEnd.addingTimeInterval(round.late));
    if (round.monitorRuns) {
      TimerActivityUtil::stopTimerActivity(
          DeviceActivityCenterUtil::strategyTimerActivityName(work->id()));
    }
    app->handle(
        platform::app::HostMessage::from(platform::app::protocol::Tick{foundation::Clock::now()}));
    foundation::RunLoop::main().runUntilIdle();
    ui->settle();

    EXPECT_FALSE(ui->hasIdentifier("sessionTime")) << ui->dump();
    EXPECT_FALSE(ui->hasIdentifier("sessionReset"));
    EXPECT_FALSE(StrategyManager::shared().activeSession.get());
    EXPECT_EQ(session->endTime(), timerEnd);
    EXPECT_FALSE(platform::screentime::ManagedSettingsStore({AppBlockerUtil::kStoreName})
                     .shield.applications.get());
  }
}

// The third start asks for the rating prompt, but not while the NFC reader's "Ready to Scan"
// sheet covers the app: the prompt would land on top of it. The version then counts as asked.
TEST_F(HomeViewTest, TheRatingPromptIsNotAskedForOverTheNFCReaderSheet) {
  struct Case {
    const char* strategy;
    bool scanSheetShows;
    std::size_t reviewRequests;
  };
  auto& defaults = foundation::UserDefaults::standard();
  NFCTagScanner::install();
  for (auto c : {Case{"NFCBlockingStrategy", true, 0}, Case{"ManualBlockingStrategy", false, 1}}) {
    SCOPED_TRACE(c.strategy);
    platform::app::Application::shared().reset();
    defaults.removeObject(RatingManager::kLastVersionPromptedKey);
    defaults.set(RatingManager::kLaunchCountKey, std::int64_t{2});
    auto profile = addProfile(c.strategy, 0,
                              [&](auto& in) { in.blockingStrategyId = std::string(c.strategy); });
    show();

    ui->findIdentifier("profileStart." + profile->id().uuidString()).tap();
    ui->settle();

    EXPECT_EQ(platform::nfc::NFCField::shared().currentSession() != nullptr, c.scanSheetShows);
    std::size_t asked = 0;
    for (const auto& r : platform::app::Application::shared().requests())
      asked += r.service == "requestReview";
    EXPECT_EQ(asked, c.reviewRequests);
    EXPECT_EQ(defaults.integer(RatingManager::kLaunchCountKey), 3);
    EXPECT_EQ(defaults.string(RatingManager::kLastVersionPromptedKey),
              platform::app::Application::bundleShortVersion());
    platform::nfc::NFCField::shared().reset();
    ui.reset();
    app.reset();
  }
  NFCScannerUtil::setFactory(nullptr);
}

}  // namespace
}  // namespace murvi
