/*
 * Tests the manager that ties a blocking session to its activity on the lock screen, along with
 * the list of messages it draws from. Most cases run in this process: a helper builds a profile
 * and its session, the manager is told to start, update or end, and the result is read back from
 * the system's activity list. The link between the two sides is a stored activity identifier,
 * which outlives a manager object and lets a later one find its activity again. One case drives
 * the real program in its own process and follows it through its screen, the shared defaults and
 * its console output.
 */
#include "app/shell/live_activity_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "app/session/motivational_messages.h"
#include "core/model/model_schema.h"
#include "core/theme/theme_color_table.h"
#include "device/device_driver.h"
#include "device/device_host.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace widgets = platform::widgets;
using foundation::Date;

// Seconds counted from 2001-01-01 UTC, not from 1970. 757850400 is 8771 days and 36000 seconds:
// 8766 days lead to 2025-01-01, five more to 6 January, and 36000 seconds are ten hours.
constexpr double kNow = 757850400;  // 2025-01-06 10:00 UTC

class LiveActivityManagerTest : public DeviceFixture {
 protected:
  // A member of the derived class, so it is opened after the DeviceFixture constructor has run and
  // released before the fixture's own teardown in its destructor.
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();

  // Start and end times are compared with kNow to the second, so the expectations hold only while
  // the fixture's clock stays at this date.
  LiveActivityManagerTest() : DeviceFixture(Date(kNow), "UTC") {}

  // Each call makes a new profile and a new session, even when the name is the same. A test that
  // needs the same session twice has to keep the returned pointer rather than call this again.
  BlockedProfileSession::Ptr session(bool liveActivity, const std::string& name = "Deep Work",
                                     std::optional<std::string> strategyData = std::nullopt,
                                     const std::string& strategy = "ManualBlockingStrategy") {
    auto profile = test::makeProfile(name, [&](auto& in) {
      in.blockingStrategyId = strategy;
      in.askForStartSettings = true;
      in.enableLiveActivity = liveActivity;
      // The strategy settings are stored as raw bytes of the JSON text. Without the argument the
      // field keeps whatever the profile builder put there.
      if (strategyData)
        in.strategyData = foundation::Data(strategyData->begin(), strategyData->end());
    });
    // The profile joins the context before a session is created for it, so the session refers to a
    // profile the store already holds.
    container->mainContext().insert(profile);
    return BlockedProfileSession::create(strategy, profile, false);
  }
  static std::vector<widgets::LiveActivityRecord> running() {
    // The lookup goes by the name of the attributes type as text. If that type is renamed, this
    // string and the one in the relaunch fixture must follow, as the compiler won't notice a
    // mismatch.
    return widgets::LiveActivityCenter::activities("MurviWidgetAttributes");
  }
  // Updates and ends reach the activity list through work queued on the main run loop. Tests call
  // this before they read the list after such a step; the manager's own fields can be read at
  // once.
  static void drain() { foundation::RunLoop::main().runUntilIdle(); }
};

// Compares the whole list entry by entry, so a changed word, a swapped pair or an added message
// fails until the expected copy here is changed as well.
TEST(MotivationalMessages, AreTheHundredInTheirOrder) {
  const std::vector<std::string_view> expected = {
      "Stay focused on your tasks",
      "One task at a time",
      "Progress happens one step at a time",
      "Deep work yields great results",
      "Stay in the moment",
      "Focus is your superpower",
      "Flow state activated",
      "Silence distractions, amplify focus",
      "Excellence requires focus",
      "Your attention is precious",
      "Distractions cost more than time",
      "Present moment, powerful mind",
      "Create without distraction",
      "Build momentum through focus",
      "Focused time is quality time",
      "Make each minute matter",
      "Be where your feet are",
      "Small focused steps, big results",
      "Fully present, fully powerful",
      "Dedicate this time to growth",
      "Quality focus beats quantity",
      "Your best work requires focus",
      "Invest your attention wisely",
      "The magic happens in deep focus",
      "Concentrate on what matters most",
      "This moment shapes your future",
      "Let focus fuel your progress",
      "Attention is your greatest asset",
      "Embrace the power of now",
      "Choose focus, choose excellence",
      "Protect your attention",
      "Single-tasking is the new superpower",
      "Clear mind, clear focus",
      "Deep work, deep rewards",
      "Limit distractions, unleash potential",
      "Focus turns time into achievement",
      "Mindful focus creates breakthroughs",
      "Your attention determines your direction",
      "Sustained focus creates mastery",
      "Productivity thrives in focused time",
      "Protect your mental space",
      "Stay on your path",
      "Discipline creates freedom",
      "Be intentional with your time",
      "Quality attention yields quality results",
      "The focused mind can achieve anything",
      "Consistency and focus build momentum",
      "Small focused actions create big change",
      "Be present in this moment",
      "Each focused minute compounds",
      "Attention management is self-leadership",
      "Focus on what you can control",
      "Deep work creates deep value",
      "Manage distractions, maximize focus",
      "True productivity requires focused time",
      "Create space between stimulus and response",
      "Flow comes from protected focus",
      "Mental clarity requires focused time",
      "Focus on progress, not perfection",
      "Your best ideas need focused space",
      "Great work requires deep attention",
      "Attention residue diminishes quality",
      "Protect your focus like gold",
      "Your mind goes where your attention flows",
      "Intentional focus creates intentional results",
      "Stay on task, stay in control",
      "Each distraction delays your destination",
      "The focused mind solves problems",
      "Deep concentration unlocks insights",
      "One hour of focus beats days of distraction",
      "Deliberate focus leads to deliberate progress",
      "Focus is a muscle you're strengthening",
      "Attention management is self-care",
      "Disciplined focus creates freedom",
      "This moment deserves your full attention",
      "Protected focus time is productive time",
      "Focused work is fulfilling work",
      "Quality attention produces quality thinking",
      "Immerse yourself in this moment",
      "Focus turns potential into reality",
      "Success arrives through sustained focus",
      "Mindful attention leads to mindful action",
      "Focus transforms information into insight",
      "Protect your attention bandwidth",
      "Single-task your way to mastery",
      "Concentration creates innovation",
      "Clarity comes from focused thought",
      "Attention determines direction",
      "Choose your focus, choose your future",
      "Consistent focus compounds over time",
      "Depth requires protected attention",
      "Your focus determines your reality",
      "Attention is the beginning of mastery",
      "Intentional focus creates intentional impact",
      "Immersion leads to insights",
      "Protect your mind, protect your time",
      "Deep work creates lasting value",
      "Be fully here, fully now",
      "You become what you focus on",
      "Plant seeds of focus, harvest results",
  };
  const auto& m = motivationalMessages();
  // This has to stop the test on a mismatch, since the loop below indexes both lists up to the
  // expected size and would read past the end of a shorter one.
  ASSERT_EQ(m.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m[i], expected[i]) << i;
  // A set drops duplicates. If one text replaced another in both lists, the comparison above would
  // still pass, but the set would hold 99 entries and fail here.
  EXPECT_EQ(std::set<std::string_view>(m.begin(), m.end()).size(), 100u);
}

TEST_F(LiveActivityManagerTest, StartRequestsAnActivityWithTheSessionsContentAndRemembersIt) {
  // The colour name and the icon source below are set before the start because the content is put
  // together during that call.
  ThemeColorTable::storeColorName("Ocean Blue");
  // The timer's length comes from these settings: 30 minutes are 1800 seconds, so the end is
  // expected at kNow + 1800, and the content goes stale at the same moment.
  auto s = session(true, "Deep Work", R"({"durationInMinutes":30,"hideStopButton":false})",
                   "ShortcutTimerBlockingStrategy");
  LiveActivityManager manager;
  manager.alternateIconName = [] { return std::optional<std::string>("DarkIcon"); };
  manager.startActivity(s);

  // Read without draining: the request is made within startActivity itself, so the record and its
  // identifier are there when the call returns.
  auto list = running();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(manager.storedActivityId(), list[0].id);
  ASSERT_TRUE(manager.currentActivity.get());
  auto attributes = list[0].attributes.get<MurviWidgetAttributes>();
  EXPECT_EQ(attributes.name, "Deep Work");
  const auto& messages = motivationalMessages();
  // Which message gets picked is left open; the test asks only that it comes from the list.
  EXPECT_NE(std::find(messages.begin(), messages.end(), attributes.message), messages.end());
  auto state = list[0].content.state.get<MurviWidgetAttributes::ContentState>();
  EXPECT_EQ(state.startTime, Date(kNow));
  EXPECT_EQ(state.expectedEndTime, Date(kNow + 1800));
  EXPECT_EQ(list[0].content.staleDate, Date(kNow + 1800));
  EXPECT_EQ(state.themeColorName, "Ocean Blue");
  EXPECT_EQ(state.appIconName, "DarkIcon");
}

TEST_F(LiveActivityManagerTest, BreakStateShowsTheBreakEndAndTheMessageNeverChanges) {
  auto s = session(true);
  s->blockedProfile()->setEnableBreaks(true);
  s->blockedProfile()->setBreakTimeInMinutes(15);
  LiveActivityManager manager;
  manager.startActivity(s);
  // The message sits in the attributes, apart from the content state that updates replace. It is
  // noted before the break to be compared at the end.
  auto message = running()[0].attributes.get<MurviWidgetAttributes>().message;
  // The session enters its break first, since updateBreakState takes its content from the session
  // it is given. With 15 minutes of break the end becomes kNow + 900.
  s->startBreak(Date(kNow));
  manager.updateBreakState(s);
  drain();
  auto state = running()[0].content.state.get<MurviWidgetAttributes::ContentState>();
  EXPECT_TRUE(state.isBreakActive);
  EXPECT_EQ(state.expectedEndTime, Date(kNow + 900));
  // Another start of the same profile while it runs updates instead of requesting a second one.
  manager.startActivity(s);
  drain();
  ASSERT_EQ(running().size(), 1u);
  // One activity with the same message shows that the second start went through an update rather
  // than an end followed by a fresh request.
  EXPECT_EQ(running()[0].attributes.get<MurviWidgetAttributes>().message, message);
}

// A schedule ended one profile's session and started its own: the activity on the lock screen
// names the profile now blocking, or none when that one has its Live Activity off.
TEST_F(LiveActivityManagerTest, AnotherProfilesSessionReplacesTheActivityStartedForTheFirst) {
  LiveActivityManager manager;
  // The two sessions belong to different profiles, which makes the second start a replacement and
  // not an update as in the break test.
  manager.startActivity(session(true, "Desk NFC"));
  manager.startActivity(session(true, "Deep Work"));
  drain();
  auto list = running();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].attributes.get<MurviWidgetAttributes>().name, "Deep Work");
  EXPECT_EQ(manager.storedActivityId(), list[0].id);

  // A start for a profile without a Live Activity still has an effect: it ends the one left by the
  // previous profile.
  manager.startActivity(session(false, "Quiet"));
  drain();
  EXPECT_TRUE(running().empty());
  EXPECT_FALSE(manager.currentActivity.get());
}

// Dismissed on the lock screen or ended by another program, the activity is gone for the
// system: the next session shows a new one rather than updating the old in vain.
TEST_F(LiveActivityManagerTest, AnActivityEndedOutsideTheProgramGivesWayToANewOne) {
  // Runs once for each way of ending. In both, the stored identifier still names the old activity
  // when the next start arrives, so the manager must look at the activity's state and not just at
  // the identifier.
  for (auto policy : {widgets::ActivityDismissalPolicy::immediate,
                      widgets::ActivityDismissalPolicy::systemDefault}) {
    LiveActivityManager manager;
    manager.startActivity(session(true));
    auto first = manager.storedActivityId();
    widgets::LiveActivityCenter::end(first, std::nullopt, policy);

    manager.startActivity(session(true));
    drain();
    ASSERT_TRUE(manager.currentActivity.get());
    EXPECT_NE(manager.storedActivityId(), first);
    // Found by identifier instead of by counting the list, so the check doesn't depend on whether
    // the ended activity is still listed.
    auto shown = widgets::LiveActivityCenter::activity(manager.storedActivityId());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->state, widgets::ActivityState::active);
    // Clears the activity and its stored identifier, which would otherwise carry over to the
    // manager made in the next pass.
    manager.endActivity();
    drain();
  }
}

// Each return to the app loads the running session again and asks for its activity: one the
// user swiped away must not come back during that session.
TEST_F(LiveActivityManagerTest, AnActivityDismissedDuringItsSessionStaysAwayUntilTheNextSession) {
  LiveActivityManager manager;
  // Kept in a variable because the dismissal counts for this one session; a second call to the
  // helper would make a new session that is entitled to its own activity.
  auto current = session(true);
  manager.startActivity(current);
  widgets::LiveActivityCenter::end(manager.storedActivityId(), std::nullopt,
                                   widgets::ActivityDismissalPolicy::immediate);
  // The two passes differ. In the first the manager still holds the identifier of the dismissed
  // activity; in the second that is already empty, so the refusal must rest on something
  // remembered about the session.
  for (int load = 0; load < 2; ++load) {
    manager.startActivity(current);
    drain();
    EXPECT_TRUE(running().empty());
    EXPECT_FALSE(manager.currentActivity.get());
    EXPECT_EQ(manager.storedActivityId(), "");
  }

  // Ends the old session's activity state, then starts another session, for which the earlier
  // dismissal no longer counts.
  manager.endActivity();
  manager.startActivity(session(true));
  drain();
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(running()[0].state, widgets::ActivityState::active);
  EXPECT_EQ(manager.storedActivityId(), running()[0].id);
}

// The real program on a phone of its own: a relaunch is a new process, which holds nothing
// of the one before but what the device keeps. Its console lines are kept in a file, where
// the test reads what the program did.
class LiveActivityRelaunchTest : public ::testing::Test {
 protected:
  // The order of these members matters. The console path is built from the directory and the host
  // options from the console path, while destruction in reverse shuts down the host before the
  // directory goes.
  foundation::ScopedDeviceDirectory directory;
  foundation::ScopedFrozenClock clock{Date(kNow)};
  std::filesystem::path console = directory.path() / "console.log";
  // The lambda runs at once, during member initialisation, and reads `console` through `this`,
  // which works because that member is declared above.
  device::DeviceHost host{[this] {
    device::DeviceHostOptions options;
    options.binDir = MURVI_BIN_DIR;
    options.consoleFile = console;
    return options;
  }()};
  std::string profileId;

  // Puts the approval and one stopped profile on the device before the program is launched. The
  // container is local and goes out of scope here, so the test doesn't keep it open while the
  // program runs.
  void SetUp() override {
    platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
    auto container = openModelContainer();
    profileId = test::addProfile(container->mainContext(), "Deep Work",
                                 [](auto& in) { in.enableLiveActivity = true; })
                    ->id()
                    .uuidString();
  }

  static std::vector<widgets::LiveActivityRecord> shown() {
    return widgets::LiveActivityCenter::activities("MurviWidgetAttributes");
  }
  // A file that doesn't exist yet counts as empty, so this can be called before the program has
  // written anything.
  std::string consoleLines() { return foundation::readFile(console).value_or(""); }
  // The program's screen once it shows the profile running (`running`) or stopped.
  bool showsSession(bool running) {
    // The identifier of the stop control carries the profile's id, and its presence in the tree is
    // what tells a running profile from a stopped one.
    const std::string stop = "profileStop." + profileId;
    return host
        .waitForFrame(
            [&](const device::FrameSnapshot& f) {
              // The name must be there and the introduction gone before the stop control means
              // anything. Otherwise an early frame with no profile on it, lacking the control too,
              // would pass for a stopped profile.
              return device::treeContainsText(f.tree, "Deep Work") &&
                     !device::treeContainsText(f.tree, "introContinue") &&
                     device::treeContainsText(f.tree, stop) == running;
            },
            30)
        .has_value();
  }
  // Starts or stops the profile through its link, as a tag or a code would.
  bool toggleSession(bool nowRunning) {
    // The same link starts a stopped profile and stops a running one. The argument doesn't choose
    // between them; it names the state to wait for, so the caller must know the current one. If
    // delivery fails, the wait is skipped.
    return host.deliver(
               platform::app::protocol::OpenURL{"https://murvi.example/profile/" + profileId}) &&
           showsSession(nowRunning);
  }
  // What another process wrote, once it has: a bound for a broken program, not a deadline.
  template <class F>
  static bool eventually(F&& holds) {
    // At most 3000 rounds of 10 milliseconds, about 30 seconds plus the time spent in the check
    // itself. It returns as soon as the condition holds.
    for (int i = 0; i < 3000; ++i) {
      if (holds()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, for a change that arrived during the final sleep.
    return holds();
  }
};

// The user swiped the activity away during its session; the phone then ended the program and
// the user opened it again. The new process loads the running session and asks for its
// activity: the one swiped away stays away, whether the program saw it go before it ended or
// finds it gone at launch. The next session gets a new one.
TEST_F(LiveActivityRelaunchTest, AnActivityDismissedDuringItsSessionStaysAwayAfterARelaunch) {
  // Both passes share one device and one profile, so each must leave the profile stopped for the
  // next one to find.
  for (bool seenBeforeTheEnd : {true, false}) {
    SCOPED_TRACE(seenBeforeTheEnd ? "seen before the end" : "found gone at launch");
    ASSERT_TRUE(host.launchApp());
    ASSERT_TRUE(showsSession(false));
    ASSERT_TRUE(toggleSession(true));
    ASSERT_TRUE(eventually([] { return shown().size() == 1; }));
    ASSERT_TRUE(widgets::LiveActivityCenter::dismiss(shown().front().id));
    if (seenBeforeTheEnd) {
      // Back from the app switcher, the program loads its session and looks for the activity.
      ASSERT_TRUE(host.setScenePhase("inactive").ok);
      ASSERT_TRUE(host.setScenePhase("active").ok);
      // The emptied identifier is the sign that the running program has noticed the dismissal.
      // Quitting earlier would turn this pass into the other case. A missing key is treated like
      // an empty one.
      ASSERT_TRUE(eventually([] {
        return foundation::UserDefaults::standard()
                   .string(LiveActivityManager::kStoredActivityIdKey)
                   .value_or("") == "";
      }));
    }
    const int before = *host.appPid();
    host.quitApp();
    ASSERT_FALSE(host.appRunning());
    // Measured once the old process is gone, so nothing it wrote can land behind this mark.
    const auto linesBefore = consoleLines().size();
    ASSERT_TRUE(host.launchApp());
    // A missing process id falls back to the old one and fails the comparison, so this covers both
    // a failed launch and a process that was never replaced.
    ASSERT_NE(host.appPid().value_or(before), before);
    // The relaunched program loads the running session and asks for its activity.
    std::string launched;
    // Waits for either outcome. If the program wrongly starts an activity, the wait ends at once
    // and the check below fails with the console text, instead of running into the time limit. The
    // cut relies on the file being appended to across launches.
    ASSERT_TRUE(eventually([&] {
      launched = consoleLines().substr(linesBefore);
      return launched.find("Live Activity was dismissed for this session") != std::string::npos ||
             launched.find("Started Live Activity") != std::string::npos;
    })) << launched;
    EXPECT_EQ(launched.find("Started Live Activity"), std::string::npos) << launched;
    ASSERT_TRUE(showsSession(true));
    EXPECT_TRUE(shown().empty());

    // Stopping and starting again gives a new session, for which the dismissal has no effect.
    ASSERT_TRUE(toggleSession(false));
    ASSERT_TRUE(toggleSession(true));
    EXPECT_TRUE(eventually([] { return shown().size() == 1; })) << "the next session has one";
    // Leaves the profile stopped and the list empty, which the next pass expects after its launch.
    ASSERT_TRUE(toggleSession(false));
    EXPECT_TRUE(eventually([] { return shown().empty(); }));
    host.quitApp();
  }
}

TEST_F(LiveActivityManagerTest, EndDismissesAtOnceAndForgetsTheActivityAndASecondEndDoesNothing) {
  LiveActivityManager manager;
  manager.startActivity(session(true));
  // Saved first, because endActivity empties the stored identifier and the record can then be
  // found only through this copy.
  auto id = manager.storedActivityId();
  manager.endActivity();
  // The manager forgets the activity within the call, before the run loop has carried out the end;
  // the list is checked after the drain.
  EXPECT_EQ(manager.storedActivityId(), "");
  EXPECT_FALSE(manager.currentActivity.get());
  drain();
  EXPECT_TRUE(running().empty());
  // A dismissed activity drops out of the list but its record can still be looked up by
  // identifier, which lets the test inspect the final state and content.
  auto record = widgets::LiveActivityCenter::activity(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, widgets::ActivityState::dismissed);
  auto cleared = record->content.state.get<MurviWidgetAttributes::ContentState>();
  EXPECT_FALSE(cleared.themeColorName);
  EXPECT_FALSE(cleared.expectedEndTime);
  // Capturing begins after the first end, so the text found can come only from the second call.
  testing::internal::CaptureStdout();
  manager.endActivity();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("No Live Activity to end"),
            std::string::npos);
}

TEST_F(LiveActivityManagerTest, ARestartedProgramTakesBackItsActivityAndDropsAStaleIdentifier) {
  {
    // The inner scope destroys this manager without ending its activity, as when a program stops:
    // the activity and the stored identifier remain.
    LiveActivityManager first;
    first.startActivity(session(true));
  }
  LiveActivityManager restarted;
  // No start was called on this manager, so its activity can come only from its constructor, which
  // looked up the stored identifier.
  ASSERT_TRUE(restarted.currentActivity.get());
  EXPECT_EQ(restarted.currentActivity.get()->id(), restarted.storedActivityId());

  // An identifier that matches no activity. The next constructor finds nothing for it and empties
  // the stored value, so later managers don't look for it again.
  restarted.setStoredActivityId("GONE");
  LiveActivityManager again;
  EXPECT_FALSE(again.currentActivity.get());
  EXPECT_EQ(again.storedActivityId(), "");
}

TEST_F(LiveActivityManagerTest, NothingIsRequestedWhenTheProfileOrTheDeviceSaysNo) {
  LiveActivityManager manager;
  manager.startActivity(session(false));
  EXPECT_TRUE(running().empty());
  // The session that follows has its Live Activity turned on, so the device's setting alone
  // accounts for the refusal; the case before it tested the profile's setting with the device's
  // untouched.
  widgets::LiveActivityCenter::setActivitiesEnabled(false);
  manager.startActivity(session(true));
  EXPECT_TRUE(running().empty());
  EXPECT_EQ(manager.storedActivityId(), "");
}

}  // namespace
}  // namespace murvi
