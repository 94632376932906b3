/*
 * Drives StrategyManager through whole sessions and checks what it leaves in the store, the app
 * group's shared record, notifications, device activity monitoring and shields. Tests move a fake
 * clock and call drain() to let queued work and the one-second tick run, so drain() has to come
 * before a result is read. Changes made by the monitor extension are imitated by writing to
 * SharedData, and the manager picks them up on its next load or tick. Failure tests make the
 * database refuse writes and then check that the session, its intervals and its shields still
 * agree.
 */
#include "core/strategies/strategy_manager.h"

#include <gtest/gtest.h>

#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/pause_timer_activity.h"
#include "core/strategies/break_session_error.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "core/strategies/pause_active_session_error.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"
#include "strategy_manager_fixture.h"

namespace murvi::testing {
namespace {

using DeviceUtil = DeviceActivityCenterUtil;

// --- Start and stop: the order of their side effects ---

TEST_F(StrategyManagerTest,
       ManualStartPublishesAfterClearingOldNotificationsAndReloadsTheWidgetLast) {
  // The one Live Activity call marks a point in the middle of the start: session, timer, shields
  // and sync record must be in place before it, and the widget reload must come after it.
  auto profile = manualProfile();
  addLeftoverNotification();
  manager.errorMessage = std::string("old error");
  // Other steps may already have asked for reloads, so only the difference from this count means
  // anything.
  std::size_t reloadsBefore = profileControlReloads();

  auto session = startManual(profile);

  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->tag(), "ManualBlockingStrategy");
  ASSERT_EQ(atLiveActivity.size(), 1u);
  EXPECT_EQ(atLiveActivity[0].first, "start");
  const auto& atStart = atLiveActivity[0].second;
  EXPECT_TRUE(atStart.sessionPublished);
  EXPECT_TRUE(atStart.timerRunning);
  EXPECT_TRUE(atStart.shielded);
  EXPECT_TRUE(atStart.syncRecordActive);
  // The leftover notification and task were both pending when the start began, so zero here shows
  // they were cleared before the Live Activity started.
  EXPECT_EQ(atStart.pendingNotifications, 0u);
  EXPECT_EQ(atStart.backgroundRequests, 0u);
  EXPECT_EQ(atStart.widgetReloads, reloadsBefore)
      << "the widget reload comes after the Live Activity";
  EXPECT_EQ(profileControlReloads(), reloadsBefore + 1);
  EXPECT_FALSE(manager.errorMessage.get());
  EXPECT_TRUE(TimersUtil::loadPendingTasks().empty());
  // The start also puts the profile's snapshot in the app group under its UUID text.
  EXPECT_TRUE(SharedData::profileSnapshots().count(profile->id().uuidString()));
}

TEST_F(StrategyManagerTest,
       StopEndsTheLiveActivityBeforeSchedulingTheReminderAndStopsSessionIntervals) {
  // The "end" call splits the stop in two. Session, sync record and shields are gone before it;
  // the reminder is scheduled and the timer stopped after it.
  auto profile = manualProfile();
  profile->setReminderTimeInSeconds(900);
  // A second profile that is not running shows that the stop clears session intervals across
  // profiles and not just for the one being stopped.
  auto other = addProfile("NFCBlockingStrategy");
  startManual(profile);
  // Intervals of every profile: break, strategy timer and pause go; the schedule stays.
  DeviceUtil::startBreakTimerActivity(*profile, 1200);
  DeviceUtil::startBreakTimerActivity(*other, 1200);
  other->setStrategyData(data(R"({"pauseDurationInMinutes":20})"));
  DeviceUtil::startPauseTimerActivity(*other);
  // A schedule's activity is not part of a session and must survive the stop. Removing it would
  // keep the profile from starting at its planned time.
  screentime::DeviceActivityCenter().startMonitoring(DeviceUtil::scheduleActivityName(other->id()),
                                                     daily());
  addLeftoverNotification();
  // Drops the "start" entry, so that index 0 below is the call made by the stop.
  atLiveActivity.clear();

  manager.stopBlocking(context());
  drain();

  ASSERT_EQ(atLiveActivity.size(), 1u);
  EXPECT_EQ(atLiveActivity[0].first, "end");
  const auto& atEnd = atLiveActivity[0].second;
  EXPECT_FALSE(atEnd.sessionPublished);
  EXPECT_FALSE(atEnd.syncRecordActive);
  EXPECT_FALSE(atEnd.shielded);
  EXPECT_EQ(atEnd.pendingNotifications, 0u) << "the reminder is scheduled after the end";
  EXPECT_TRUE(atEnd.timerRunning) << "the timer stops after the reminder";

  // An exact list: the reminder is there and the leftover notification is not.
  EXPECT_EQ(pendingTitles(), std::vector<std::string>{"Deep Work time!"});
  auto reminder = un::UNUserNotificationCenter::current().pendingNotificationRequests()[0];
  EXPECT_EQ(reminder.content.body, "Get back to productivity by enabling Deep Work");
  // The clock has not moved since the start, so the 900 second reminder is due at kMonday10 + 900.
  EXPECT_EQ(reminder.fireDate, Date(kMonday10 + 900));
  EXPECT_EQ(TimersUtil::loadPendingTasks().size(), 1u);
  EXPECT_FALSE(manager.timer.get());
  EXPECT_EQ(manager.elapsedTime.get(), 0);
  EXPECT_EQ(manager.sessionDisplayTime.get(), 0);
  // Two breaks and a pause were registered as well; the schedule of the second profile is the one
  // activity left.
  EXPECT_EQ(monitored(), std::vector<std::string>{other->id().uuidString()});
  EXPECT_EQ(runningSessions().size(), 0u);
}

// A profile with no strategy id is treated as NFC in both directions: the start asks for a tag,
// and the stop waits for the same tag.
TEST_F(StrategyManagerTest, ProfileWithoutStrategyIdentifierStartsAndStopsAsAnNFCProfile) {
  auto profile = addProfile("NFCBlockingStrategy");
  profile->setBlockingStrategyId(std::nullopt);
  auto& reader = sharedNFCScanner();
  // The shared reader may hold requests from earlier tests, so the check below is for one more
  // than this count.
  auto asked = reader.profileNames.size();
  manager.startBlocking(context(), profile);
  ASSERT_EQ(reader.profileNames.size(), asked + 1) << "the NFC strategy asks for a tag";
  // The session begins when the tag is read, not when startBlocking returns.
  reader.hold("04AABB");
  drain();
  ASSERT_NE(manager.activeSession.get(), nullptr);

  manager.stopBlocking(context());
  reader.hold("04AABB");
  drain();
  EXPECT_EQ(manager.activeSession.get(), nullptr);
  EXPECT_TRUE(runningSessions().empty());
}

// An identifier no strategy answers to (a strategy an older or newer build had) means NFC: the
// tag read after the start returned still reaches a strategy and its reader.
TEST_F(StrategyManagerTest, ProfileWhoseStrategyIsUnknownStartsAndStopsByTheTagReadAfterwards) {
  auto profile = addProfile("RetiredBlockingStrategy");
  profile->setName("Desk");
  manager.startBlocking(context(), profile);
  // Asking again for the unknown id must give the strategy the start used, still alive with its
  // reader. If the start had used a short-lived object, the tag read later would reach nobody.
  auto strategy = std::dynamic_pointer_cast<CodeStopBlockingStrategy>(
      StrategyManager::getStrategyFromId("RetiredBlockingStrategy"));
  ASSERT_NE(strategy, nullptr);
  auto* reader = dynamic_cast<FakeNFCScanner*>(strategy->nfcScanner());
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->profileNames, std::vector<std::string>{"Desk"})
      << "the start asked this reader";
  reader->hold("04C0FFEE");
  drain();
  auto session = manager.activeSession.get();
  ASSERT_NE(session, nullptr);
  // A session started by a scan carries the tag's id as its tag, which is what the stop compares
  // with.
  EXPECT_EQ(session->tag(), "04C0FFEE");

  // Without a strategy that remembers this session's reader, the second tag would be lost and the
  // session could not be ended.
  manager.stopBlocking(context());
  reader->hold("04C0FFEE");
  drain();
  EXPECT_EQ(manager.activeSession.get(), nullptr);
  EXPECT_TRUE(runningSessions().empty());
}

TEST_F(StrategyManagerTest,
       StrategySheetIsPresentedWithTheStrategysDetentsAndStopSheetWithMediumAndLarge) {
  auto profile = addProfile("QRSoftUnblockBlockingStrategy", std::nullopt, true);
  manager.startBlocking(context(), profile);
  ASSERT_TRUE(sheets.shown);
  ASSERT_TRUE(sheets.sheet);
  // Large alone, which agrees with the catalogue: temporary access entries have no medium detent.
  EXPECT_EQ(sheets.detents, StrategyManager::Detents{PresentationDetent::large});
  // std::get throws if the sheet is of another kind, so a wrong sheet fails the test at this
  // point.
  auto& settings = std::get<SoftUnblockConfigurationSheet>(*sheets.sheet);
  // Stands for the user confirming the settings sheet; the manager goes on with the start from
  // this callback.
  settings.onStart(15, 3, std::nullopt);
  drain();
  // The camera sheet of the start, then the stop.
  if (sheets.sheet) scanCode(sheets.sheet, "BOOK-1");
  drain();
  ASSERT_NE(manager.activeSession.get(), nullptr);
  EXPECT_FALSE(sheets.shown);

  manager.stopBlocking(context());
  EXPECT_TRUE(sheets.shown);
  // The stop sheet opens at medium and large even though this strategy's start sheet allowed only
  // large.
  EXPECT_EQ(sheets.detents,
            (StrategyManager::Detents{PresentationDetent::medium, PresentationDetent::large}));
}

// --- Refusals and error texts ---

struct Refusal {
  // One row of the refusal table. The name becomes part of the test's name, so it must be unique
  // and made of letters, digits or underscores. A null arrange means the two profiles are enough,
  // and act is the operation expected to be refused.
  std::string name;
  std::function<void(StrategyManagerTest&)> arrange;
  std::function<void(StrategyManagerTest&)> act;
  std::string expected;
};

// The table's functions are free lambdas and cannot reach the fixture's protected members, so this
// class offers public ways to the manager, the context and the helpers.
class RefusalTest : public StrategyManagerTest, public ::testing::WithParamInterface<Refusal> {
 public:
  // Both are filled in at the start of the test body, not in the constructor, so the lambdas may
  // use them only once they are called.
  BlockedProfiles::Ptr profile;
  BlockedProfiles::Ptr other;
  StrategyManager& controller() { return manager; }
  platform::data::ModelContext& ctx() { return context(); }
  BlockedProfiles::Ptr add(const std::string& strategy,
                           std::optional<std::string> data = std::nullopt) {
    return addProfile(strategy, std::move(data));
  }
  void run(const BlockedProfiles::Ptr& p) { startManual(p); }
  void edit(const std::function<void(SharedData::SessionSnapshot&)>& change) { editShared(change); }
  void holdTag(const std::string& id) {
    sharedNFCScanner().hold(id);
    drain();
  }
};

// The text the operation left: what it threw, else the published error.
std::string outcome(RefusalTest& t, const std::function<void(StrategyManagerTest&)>& act) {
  try {
    act(t);
  } catch (const std::exception& e) {
    return std::string("threw: ") + e.what();
  }
  return t.controller().errorMessage.get().value_or("<none>");
}

// Runs one row: make the profiles, arrange, count sessions, act, then compare the text. The count
// is taken after arrange, so a session started there is expected to survive the refusal.
TEST_P(RefusalTest, RefusesWithItsText) {
  const auto& c = GetParam();
  profile = add("ManualBlockingStrategy");
  other = add("ManualBlockingStrategy");
  other->setName("Other");
  if (c.arrange) c.arrange(*this);
  auto sessionsBefore = runningSessions().size();
  EXPECT_EQ(outcome(*this, c.act), c.expected);
  EXPECT_EQ(runningSessions().size(), sessionsBefore) << "a refusal starts and ends nothing";
}

// The cast is valid because arrange and act are handed a RefusalTest by the test body. Calling
// them with any other fixture would be undefined behaviour.
auto* self(StrategyManagerTest& t) { return static_cast<RefusalTest*>(&t); }
void startBreak(StrategyManagerTest& t) { self(t)->controller().startBreak(self(t)->ctx()); }
void pause(StrategyManagerTest& t) { self(t)->controller().pauseActiveSession(self(t)->ctx()); }
void runProfile(StrategyManagerTest& t) { self(t)->run(self(t)->profile); }
// Fifteen minutes give a break allowance of 900 seconds, the number the rows below work with.
void withBreaks(StrategyManagerTest& t) {
  self(t)->profile->setEnableBreaks(true);
  self(t)->profile->setBreakTimeInMinutes(15);
}
// Formats with the same formatter the expected message relies on, showing the time and no date, so
// the rows do not fix one spelling of the hour.
std::string unlockAt(double seconds) {
  return platform::foundation::DateFormatter::localizedString(
      Date(seconds), platform::foundation::DateFormatter::Style::none,
      platform::foundation::DateFormatter::Style::shortStyle);
}
// Leaves a hard mode session running, started by tag 04AA. Thirty minutes from kMonday10 is
// kMonday10 + 1800, the time quoted in the refusals that use this.
void hardModeNFC(StrategyManagerTest& t) {
  auto* r = self(t);
  r->profile->setBlockingStrategyId(std::string("NFCBlockingStrategy"));
  r->profile->setEnableHardMode(true);
  r->profile->setHardModeDurationInMinutes(30);
  r->controller().startBlocking(r->ctx(), r->profile);
  r->holdTag("04AA");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        Refusal{"StopWhileHardModeLocked", hardModeNFC,
                [](StrategyManagerTest& t) { self(t)->controller().stopBlocking(self(t)->ctx()); },
                "You can stop this session at " + unlockAt(kMonday10 + 1800) + "."},
        Refusal{"BreakWithoutSession", nullptr, startBreak,
                "threw: Start a Murvi session before taking a break."},
        Refusal{"BreakWithBreaksOff", runProfile, startBreak,
                "threw: A break is not available for Deep Work. Check its break settings and "
                "blocking strategy."},
        Refusal{"BreakOfTemporaryAccessStrategy",
                [](StrategyManagerTest& t) {
                  // Breaks are enabled and a session runs, so nothing but the strategy can cause
                  // the refusal. It is changed after the manual start, which avoids going through
                  // that strategy's own sheet.
                  withBreaks(t);
                  runProfile(t);
                  self(t)->profile->setBlockingStrategyId(
                      std::string("NFCSoftUnblockBlockingStrategy"));
                },
                startBreak,
                "threw: A break is not available for Deep Work. Check its break settings and "
                "blocking strategy."},
        Refusal{"BreakDuringPause",
                [](StrategyManagerTest& t) {
                  withBreaks(t);
                  runProfile(t);
                  // A pause start without an end marks a pause in progress. It is written to the
                  // shared record, so the manager has to import it before it decides.
                  self(t)->edit(
                      [](SharedData::SessionSnapshot& s) { s.pauseStartTime = Date(kMonday10); });
                },
                startBreak, "threw: End the active pause before taking a break from Deep Work."},
        Refusal{"BreakWithAllowanceUsed",
                [](StrategyManagerTest& t) {
                  withBreaks(t);
                  // Multiple breaks are allowed here, so the refusal has to come from the
                  // allowance: 900 seconds used of 15 * 60 leaves none.
                  self(t)->profile->setAllowMultipleBreaks(true);
                  runProfile(t);
                  self(t)->edit(
                      [](SharedData::SessionSnapshot& s) { s.usedBreakDurationInSeconds = 900; });
                },
                startBreak, "threw: No break time remains for Deep Work."},
        Refusal{"SecondBreakWithoutMultipleBreaks",
                [](StrategyManagerTest& t) {
                  withBreaks(t);
                  runProfile(t);
                  // The first break took 60 of 900 seconds, so time remains. The refusal comes
                  // from the profile not allowing a second break.
                  self(t)->edit([](SharedData::SessionSnapshot& s) {
                    s.breakStartTime = Date(kMonday10);
                    s.breakEndTime = Date(kMonday10 + 60);
                  });
                },
                startBreak,
                "threw: A break is not available for Deep Work. Check its break settings and "
                "blocking strategy."},
        Refusal{"PauseWithoutSession", nullptr, pause, "threw: No active Murvi session to pause."},
        Refusal{"PauseOfManualStrategy", runProfile, pause,
                "threw: Deep Work does not use a strategy that supports pausing."},
        Refusal{"PauseWithoutStrategyIdentifier",
                [](StrategyManagerTest& t) {
                  runProfile(t);
                  // A missing id stands for NFC, which has no pause, so the answer is the same as
                  // for the manual strategy.
                  self(t)->profile->setBlockingStrategyId(std::nullopt);
                },
                pause, "threw: Deep Work does not use a strategy that supports pausing."},
        Refusal{"PauseWhilePaused",
                [](StrategyManagerTest& t) {
                  runProfile(t);
                  // The strategy is switched to one that can pause, so that the check for an
                  // existing pause is reached and not the check of the strategy.
                  self(t)->profile->setBlockingStrategyId(
                      std::string("NFCPauseTimerBlockingStrategy"));
                  self(t)->edit(
                      [](SharedData::SessionSnapshot& s) { s.pauseStartTime = Date(kMonday10); });
                },
                pause, "threw: Deep Work is already paused."},
        Refusal{"PauseDuringBreak",
                [](StrategyManagerTest& t) {
                  withBreaks(t);
                  runProfile(t);
                  self(t)->profile->setBlockingStrategyId(
                      std::string("QRPauseTimerBlockingStrategy"));
                  // A break start without an end means the break is still on. Strategy and session
                  // would allow a pause, leaving the break as the one obstacle.
                  self(t)->edit(
                      [](SharedData::SessionSnapshot& s) { s.breakStartTime = Date(kMonday10); });
                },
                pause, "threw: End the active break before pausing Deep Work."},
        Refusal{"ResetBeforeExpiry", runProfile,
                [](StrategyManagerTest& t) {
                  // A manual session has no timer that could have run out, so it can never qualify
                  // for this reset.
                  self(t)->controller().resetExpiredSession(self(t)->ctx());
                },
                "The session can only be reset after its timer reaches zero."},
        Refusal{"LinkWithoutUUID", nullptr,
                [](StrategyManagerTest& t) {
                  self(t)->controller().toggleSessionFromDeepLink("not-a-uuid", "", self(t)->ctx());
                },
                "failed to parse profile in tag"},
        Refusal{"LinkToUnknownProfile", nullptr,
                [](StrategyManagerTest& t) {
                  // A fresh UUID parses correctly but belongs to no profile, so this reaches the
                  // lookup and its own message, past the parse error of the row above.
                  self(t)->controller().toggleSessionFromDeepLink(foundation::UUID().uuidString(),
                                                                  "", self(t)->ctx());
                },
                "Failed to find a profile stored locally that matches the tag"},
        Refusal{"LinkWhileRunningProfileForbidsBackgroundStops",
                [](StrategyManagerTest& t) {
                  // The flag is on the running profile, while the link names the other one.
                  // Following the link would have to stop the running session first, and that is
                  // what is forbidden.
                  self(t)->profile->setDisableBackgroundStops(true);
                  runProfile(t);
                },
                [](StrategyManagerTest& t) {
                  self(t)->controller().toggleSessionFromDeepLink(self(t)->other->id().uuidString(),
                                                                  "", self(t)->ctx());
                },
                "profile: Deep Work has disable background stops enabled, not stopping it"},
        Refusal{"LinkWhileHardModeLocked", hardModeNFC,
                [](StrategyManagerTest& t) {
                  // A link to the running profile asks for a stop, so it meets the same hard mode
                  // lock and the same text as the stop button.
                  self(t)->controller().toggleSessionFromDeepLink(
                      self(t)->profile->id().uuidString(), "", self(t)->ctx());
                },
                "You can stop this session at " + unlockAt(kMonday10 + 1800) + "."},
        Refusal{"IntentStartTooShort", nullptr,
                [](StrategyManagerTest& t) {
                  // Fourteen is one below the smallest accepted duration. The row after next tries
                  // 1441, one above the largest, which is a whole day.
                  self(t)->controller().startSessionFromBackground(self(t)->profile->id(),
                                                                   self(t)->ctx(), 14);
                },
                "Duration must be between 15 and 1440 minutes"},
        Refusal{"IntentStartTooLong", nullptr,
                [](StrategyManagerTest& t) {
                  self(t)->controller().startSessionFromBackground(self(t)->profile->id(),
                                                                   self(t)->ctx(), 1441);
                },
                "Duration must be between 15 and 1440 minutes"},
        Refusal{"IntentStartWhileAnotherRuns", runProfile,
                [](StrategyManagerTest& t) {
                  // Ignored without any text: the running session stays, and the other profile
                  // does not start.
                  self(t)->controller().startSessionFromBackground(self(t)->other->id(),
                                                                   self(t)->ctx());
                },
                "<none>"},
        Refusal{"IntentStopOfProfileNotRunningWhileNothingRuns", nullptr,
                [](StrategyManagerTest& t) {
                  self(t)->controller().stopSessionFromBackground(self(t)->other->id(),
                                                                  self(t)->ctx());
                },
                "<none>"},
        Refusal{"IntentStopOfProfileNotRunningWhileAnotherRuns", runProfile,
                [](StrategyManagerTest& t) {
                  // With nothing running, the row above expects silence; once a different session
                  // runs, the same request publishes a message naming the profile that was asked
                  // for.
                  self(t)->controller().stopSessionFromBackground(self(t)->other->id(),
                                                                  self(t)->ctx());
                },
                "session is not active for profile: Other, not stopping it"},
        Refusal{"ControlForUnknownProfile", nullptr,
                [](StrategyManagerTest& t) {
                  // The control reports by throwing, in contrast to links and intents, which
                  // publish their text.
                  self(t)->controller().setSessionActive(true, foundation::UUID(), self(t)->ctx());
                },
                "threw: Choose an existing Murvi profile in this control's settings."},
        Refusal{"ControlOnWhileAnotherRuns", runProfile,
                [](StrategyManagerTest& t) {
                  self(t)->controller().setSessionActive(true, self(t)->other->id(),
                                                         self(t)->ctx());
                },
                "threw: Another Murvi profile is already active."},
        Refusal{"ControlOffWithBackgroundStopsDisabled",
                [](StrategyManagerTest& t) {
                  // Set before the session starts; this blocks the control but says in its message
                  // that stopping within the app is still possible.
                  self(t)->profile->setDisableBackgroundStops(true);
                  runProfile(t);
                },
                [](StrategyManagerTest& t) {
                  self(t)->controller().setSessionActive(false, self(t)->profile->id(),
                                                         self(t)->ctx());
                },
                "threw: Background stops are disabled for this profile. Stop it in Murvi."},
        Refusal{"ControlOffWhileHardModeLocked", hardModeNFC,
                [](StrategyManagerTest& t) {
                  self(t)->controller().setSessionActive(false, self(t)->profile->id(),
                                                         self(t)->ctx());
                },
                "threw: You can stop this session at " + unlockAt(kMonday10 + 1800) + "."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(ControllerErrors, CarryTheirPayloadsAndCompareByCaseAndPayload) {
  // The payload becomes part of the message. actionFailed is the exception, whose payload is the
  // entire message.
  EXPECT_STREQ(BreakSessionError::schedulingFailed("R").what(),
               "Could not schedule the end of the break: R");
  EXPECT_STREQ(PauseActiveSessionError::schedulingFailed("Work", "R").what(),
               "Could not pause Work: R");
  EXPECT_STREQ(MurviControlError::actionFailed("as is").what(), "as is");
  EXPECT_STREQ(MurviControlError::appUnavailable().what(), "Open Murvi and try the control again.");
  EXPECT_STREQ(MurviControlError::sessionChanged().what(),
               "The active session has changed. Try the control again.");
  // Equal means the same case and the same payload. The two lines after this change one of them at
  // a time.
  EXPECT_EQ(BreakSessionError::pauseActive("A"), BreakSessionError::pauseActive("A"));
  EXPECT_FALSE(BreakSessionError::pauseActive("A") == BreakSessionError::pauseActive("B"));
  EXPECT_FALSE(BreakSessionError::pauseActive("A") == BreakSessionError::allowanceExhausted("A"));
}

// --- Breaks and pauses ---

TEST_F(StrategyManagerTest, BreakUsesTheRemainingAllowanceLiftsShieldsAndWarnsAMinuteBeforeItsEnd) {
  // Follows one break through its whole course: started, refused a second start, ended early, and
  // ended again with no effect.
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  profile->setBreakTimeInMinutes(15);
  profile->setAllowMultipleBreaks(true);
  auto session = startManual(profile);
  // 600 of the 900 allowed seconds are used up, which leaves 300 for this break.
  editShared([](SharedData::SessionSnapshot& s) { s.usedBreakDurationInSeconds = 600; });
  atLiveActivity.clear();
  auto reloads = profileControlReloads();

  auto [name, started] = manager.startBreak(context());

  EXPECT_EQ(name, "Deep Work");
  EXPECT_TRUE(started);
  EXPECT_FALSE(restrictionsApplied());
  auto schedule =
      screentime::DeviceActivityCenter().schedule(DeviceUtil::breakActivityName(profile->id()));
  ASSERT_TRUE(schedule);
  EXPECT_EQ(pendingTitles(), std::vector<std::string>{"Break almost over!"});
  auto notice = un::UNUserNotificationCenter::current().pendingNotificationRequests()[0];
  // The warning is due a minute before the end: 300 remaining seconds minus 60 is 240. Counting
  // from the full allowance would give 840.
  EXPECT_EQ(notice.timeInterval, 240);
  EXPECT_EQ(notice.content.body, "Hope you enjoyed your break, starting Deep Work in 1 minute.");
  ASSERT_EQ(atLiveActivity.size(), 1u);
  EXPECT_EQ(atLiveActivity[0].first, "break");
  // The order is the reverse of a session start, where the widget reloads after the Live Activity.
  EXPECT_EQ(atLiveActivity[0].second.widgetReloads, reloads + 1)
      << "the widget reloads before the Live Activity";
  EXPECT_TRUE(session->isBreakActive());
  // The break's start is in the shared record too, which is where the monitor extension looks for
  // the session.
  EXPECT_TRUE(SharedData::activeScheduleSession()->breakStartTime);

  // A second start changes nothing; the stop puts everything back.
  EXPECT_EQ(manager.startBreak(context()), std::make_pair(std::string("Deep Work"), false));
  // Two minutes into a break of five, so the stop below ends it early and has to undo the interval
  // and the warning itself.
  foundation::Clock::advance(120);
  EXPECT_EQ(manager.stopBreak(context()), std::optional<std::string>("Deep Work"));
  EXPECT_TRUE(restrictionsApplied());
  EXPECT_FALSE(isMonitored(DeviceUtil::breakActivityName(profile->id())));
  EXPECT_TRUE(pendingTitles().empty());
  EXPECT_FALSE(session->isBreakActive());
  // Stopping when no break runs returns nullopt instead of throwing, so a repeated request does no
  // harm.
  EXPECT_EQ(manager.stopBreak(context()), std::nullopt);
}

TEST_F(StrategyManagerTest, BreakOfExactlyOneMinuteStartsWithoutNotification) {
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  profile->setBreakTimeInMinutes(1);
  startManual(profile);
  // The warning would be due 60 - 60 = 0 seconds from now, so the break starts without one. The
  // break itself must not fail because of that.
  EXPECT_TRUE(manager.startBreak(context()).second);
  EXPECT_TRUE(pendingTitles().empty());
}

TEST_F(StrategyManagerTest, BreakOfProfileWithoutStrategyIdentifierIsAllowed) {
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  startManual(profile);
  // Removed after the start. A missing id counts as NFC, which allows breaks, so the request is
  // accepted.
  profile->setBlockingStrategyId(std::nullopt);
  EXPECT_TRUE(manager.startBreak(context()).second);
}

TEST_F(StrategyManagerTest, FailedSaveOfABreakLeavesNoIntervalAndTheShieldsInForce) {
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  auto session = startManual(profile);
  // Whatever is still unsaved goes to the store before the trigger is set, so the write that fails
  // is the one made by the break.
  context().save();
  failSessionWrites();

  // The error reaches the caller, and every trace of the break has to be taken back: the start
  // time in the store object and the shared record, the interval, the warning and the lifted
  // shields.
  EXPECT_THROW(manager.startBreak(context()), std::exception);

  EXPECT_FALSE(session->breakStartTime());
  EXPECT_FALSE(SharedData::activeScheduleSession()->breakStartTime);
  EXPECT_FALSE(isMonitored(DeviceUtil::breakActivityName(profile->id())));
  // The most important part of the undo: with shields lifted and no interval to end the break,
  // blocking would stay off.
  EXPECT_TRUE(restrictionsApplied());
  EXPECT_TRUE(pendingTitles().empty());
}

TEST_F(StrategyManagerTest, ToggleBreakPublishesTheRefusalText) {
  auto profile = manualProfile();
  startManual(profile);
  // toggleBreak catches what startBreak throws and publishes the text instead, so nothing is
  // thrown to the caller here.
  manager.toggleBreak(context());
  EXPECT_EQ(
      manager.errorMessage.get(),
      "A break is not available for Deep Work. Check its break settings and blocking strategy.");
}

TEST_F(StrategyManagerTest, PauseRegistersItsIntervalAndLeavesTheSessionToTheMonitor) {
  auto profile = addProfile("NFCPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":20})");
  profile->setName("Reading");
  // Created directly in the store and never published by this manager, so the pause has to find
  // the running session on its own.
  auto session = BlockedProfileSession::create("tag", profile, false);
  context().save();
  EXPECT_EQ(manager.pauseActiveSession(context()), "Reading");
  EXPECT_TRUE(pauseRegistered(*profile));
  // Registering the interval does not begin the pause. The monitor sets the pause start when the
  // interval opens.
  EXPECT_FALSE(session->isPauseActive());
  EXPECT_EQ(manager.activeSession.get(), nullptr);
}

TEST_F(StrategyManagerTest, APauseTheMonitorBeginsAndEndsReachesThePublishedSessionOnTheNextTick) {
  auto profile = addProfile("QRPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":20})");
  manager.startBlocking(context(), profile);
  drain();
  ASSERT_TRUE(manager.isBlocking());
  // For a pausing strategy the stop button asks for a scan, and the first scan registers a pause
  // instead of ending the session.
  manager.stopBlocking(context());
  scanCode(sheets.sheet, "any code");
  drain();
  ASSERT_TRUE(pauseRegistered(*profile));
  ASSERT_FALSE(manager.isPauseActive()) << "the pause begins when its interval starts";

  // The monitor extension, in its own process, when the interval starts and when it ends.
  PauseTimerActivity().start(profile->snapshot());
  // One second is enough for a tick, and it is on the tick that the manager imports the shared
  // record the monitor has just changed.
  foundation::Clock::advance(1);
  drain();
  EXPECT_TRUE(manager.isPauseActive());
  // Display time counts down during a pause: 20 * 60 seconds less the one that has passed is 1199.
  EXPECT_EQ(manager.sessionDisplayTime.get(), 20 * 60 - 1) << "the pause counts down";

  // The clock is moved to the end of the pause before the monitor's stop is imitated; the extra
  // second afterwards brings the next tick and its import.
  foundation::Clock::advance(20 * 60);
  PauseTimerActivity().stop(profile->snapshot());
  foundation::Clock::advance(1);
  drain();
  EXPECT_FALSE(manager.isPauseActive());
  // The end of a pause is not the end of the session, which goes on with its shields back in
  // place.
  ASSERT_TRUE(manager.isBlocking());
  EXPECT_TRUE(manager.activeSession.get()->pauseEndTime());
  EXPECT_TRUE(restrictionsApplied());
}

// The shared record differs from the published session and cannot be imported, so each tick sees
// the same mismatch. The manager must try a reload once for it and then leave it alone.
TEST_F(StrategyManagerTest, ASharedRecordTheStoreCannotTakeReloadsOnceNotEverySecond) {
  auto session = startManual(manualProfile());
  auto stranger = BlockedProfiles::create({});  // a profile the store does not hold
  SharedData::setActiveScheduleSession(
      snapshot("ELSEWHERE", *stranger, Date(kMonday10 - 60), std::nullopt));
  // A full load starts the Live Activity again, so the number of "start" calls serves as the
  // number of reloads.
  auto reloads = [&] { return std::count(live.calls.begin(), live.calls.end(), "start"); };
  auto before = reloads();
  for (int second = 0; second < 3; ++second) {
    foundation::Clock::advance(1);
    drain();
  }
  EXPECT_EQ(reloads(), before + 1);
  // The session already published stays; the foreign record does not replace it.
  EXPECT_EQ(manager.activeSession.get(), session);
}

// --- Load, import and timer ---

// A full disk refuses every write of the app group's defaults and of the session store; what is
// stored still reads.
void fillDisk(platform::data::ModelContainer& container) {
  // Shared ending of all six triggers. ABORT undoes the statement that fired it and hands the text
  // to the caller as an error.
  const std::string refuse = " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
  // A separate connection to the defaults file. These triggers are ordinary ones stored in the
  // file, so they also stop writes made over other connections, and they remain after this one
  // closes.
  foundation::SqliteDatabase group(foundation::UserDefaults::group().file());
  for (const char* write : {"INSERT", "UPDATE", "DELETE"}) {
    group.exec(std::string("CREATE TRIGGER full_") + write + " BEFORE " + write + " ON defaults" +
               refuse);
    // Temporary here, because the container's own connection is the one that writes sessions.
    container.database().exec(std::string("CREATE TEMP TRIGGER full_") + write + " BEFORE " +
                              write + " ON BlockedProfileSession" + refuse);
  }
}

TEST_F(StrategyManagerTest, ALoadDuringABreakOnAFullDiskKeepsTheSessionAndSaysTheDiskIsFull) {
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  profile->setBreakTimeInMinutes(15);
  auto session = startManual(profile);
  manager.startBreak(context());
  drain();
  ASSERT_TRUE(manager.isBreakActive());
  // Filled only after the break is saved, so the load finds a break in progress that it can read
  // but not write about.
  fillDisk(*container);

  // The load has to report the full disk through errorMessage. An exception would leave the app
  // without its session, although everything stored can still be read.
  EXPECT_NO_THROW(manager.loadActiveSession(context()));

  EXPECT_EQ(manager.errorMessage.get(), std::string(StrategyManager::kDiskFullMessage));
  EXPECT_EQ(manager.activeSession.get(), session);
  EXPECT_TRUE(manager.isBreakActive());
  EXPECT_TRUE(manager.timer.get());

  // The break ends while the disk is still full: the ticks that try to end it keep going.
  foundation::Clock::advance(15 * 60 + 1);
  // At 901 seconds the 900 second break is over, and the tick tries to end it and cannot write. An
  // exception leaving the tick would stop the timer, and the break would not be ended later.
  EXPECT_NO_THROW(drain());
  foundation::Clock::advance(1);
  EXPECT_NO_THROW(drain());
  // The timer is still there after two failed ticks, so a later tick can finish the break once
  // there is room.
  EXPECT_TRUE(manager.timer.get());
}

TEST_F(StrategyManagerTest, LoadImportsSessionsTheMonitorEndedAndKeepsOnesItAppendsMeanwhile) {
  auto profile = manualProfile();
  auto running = BlockedProfileSession::create("tag", profile, false);
  context().save();
  // A copy of the running session with an end added, as the monitor would leave it. The import has
  // to update the existing row.
  auto ended = running->snapshot();
  ended.endTime = Date(kMonday10 + 60);
  // This session has no row in the store, so the import has to create one.
  auto scheduleRun =
      snapshot("SCHEDULE-1", *profile, Date(kMonday10 - 7200), Date(kMonday10 - 3600));
  SharedData::setCompletedScheduleSessions({ended, scheduleRun});
  // The monitor extension appends a session while the import is saving.
  auto appended = snapshot("SCHEDULE-2", *profile, Date(kMonday10 - 600), Date(kMonday10 - 300));
  bool appendedOnce = false;
  auto hook =
      platform::data::ModelContext::observeDidSave([&](const platform::data::DidSaveNotification&) {
        // The hook runs on every save, including those made later in this test; the flag limits it
        // to a single append.
        if (appendedOnce) return;
        appendedOnce = true;
        auto list = SharedData::completedScheduleSessions();
        list.push_back(appended);
        SharedData::setCompletedScheduleSessions(list);
      });

  manager.loadActiveSession(context());
  context().save();

  // Without this check the test could pass without the overlap ever having taken place.
  ASSERT_TRUE(appendedOnce) << "the import saves the updated session";
  EXPECT_EQ(running->endTime(), Date(kMonday10 + 60));
  EXPECT_NE(BlockedProfileSession::findSession("SCHEDULE-1", context()), nullptr);
  // Only the two records that were imported may be removed. Clearing the whole list after the save
  // would lose the one added in the meantime.
  EXPECT_EQ(SharedData::completedScheduleSessions(),
            std::vector<SharedData::SessionSnapshot>{appended});
  EXPECT_EQ(manager.activeSession.get(), nullptr);

  // The second load finds the record that was left over, stores it with its end time and empties
  // the list.
  manager.loadActiveSession(context());
  context().save();
  auto later = BlockedProfileSession::findSession("SCHEDULE-2", context());
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->endTime(), Date(kMonday10 - 300));
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
}

TEST_F(StrategyManagerTest, LoadPublishesTheSharedRunningSessionAndTicksEverySecond) {
  auto profile = manualProfile();
  // Exists only in the app group, as when a schedule starts while the app is closed; the load has
  // to bring it into the store and publish it.
  SharedData::setActiveScheduleSession(
      snapshot("SCHEDULE-RUN", *profile, Date(kMonday10 - 100), std::nullopt));
  manager.loadActiveSession(context());
  ASSERT_NE(manager.activeSession.get(), nullptr);
  EXPECT_EQ(manager.activeSession.get()->id(), "SCHEDULE-RUN");
  // The session began 100 seconds before the current time, so counting starts at 100 and not at 0.
  EXPECT_EQ(manager.elapsedTime.get(), 100);
  EXPECT_EQ(live.calls, std::vector<std::string>{"start"});
  foundation::Clock::advance(1);
  drain();
  EXPECT_EQ(manager.elapsedTime.get(), 101);
  // This time lies 400 seconds before the session's start. The difference would be -400, and the
  // elapsed time stops at 0 instead.
  manager.updateElapsedTime(Date(kMonday10 - 500));
  EXPECT_EQ(manager.elapsedTime.get(), 0);

  // With the shared record gone and the end set in the store, the next load finds nothing running
  // and has to take down everything the first one set up.
  SharedData::setActiveScheduleSession(std::nullopt);
  manager.activeSession.get()->setEndTime(Date(kMonday10 + 1));
  manager.loadActiveSession(context());
  EXPECT_EQ(manager.activeSession.get(), nullptr);
  EXPECT_FALSE(manager.timer.get());
  EXPECT_EQ(manager.elapsedTime.get(), 0);
  EXPECT_EQ(live.calls.back(), "end");
  EXPECT_FALSE(syncRecordActive());
}

TEST_F(StrategyManagerTest, ResetOfAnExpiredTimerSessionEndsEveryRunningSessionWithoutReminder) {
  auto profile = addProfile("ShortcutTimerBlockingStrategy",
                            R"({"durationInMinutes":15,"hideStopButton":false})");
  // Present so that its absence from the notifications at the end means something: an ordinary
  // stop would have scheduled it.
  profile->setReminderTimeInSeconds(900);
  auto strayProfile = manualProfile("Stray");
  // A second open session that the manager does not publish. The reset has to end it too, or it
  // would remain running in the store.
  auto stray = BlockedProfileSession::create("tag", strayProfile, false);
  manager.startBlocking(context(), profile);
  drain();
  ASSERT_NE(manager.activeSession.get(), nullptr);
  // 960 seconds after the start, which is a minute past the fifteen, the reset is still refused.
  foundation::Clock::advance(15 * 60 + 60);
  manager.resetExpiredSession(context());
  EXPECT_EQ(manager.errorMessage.get(),
            "The session can only be reset after its timer reaches zero.");
  // Cleared so that the check after the second attempt cannot pick up the first refusal.
  manager.errorMessage = std::nullopt;

  // Now 991 seconds after the start, 91 past the end of the timer, and the same call is accepted.
  foundation::Clock::advance(31);
  manager.resetExpiredSession(context());
  EXPECT_FALSE(manager.errorMessage.get());
  EXPECT_TRUE(runningSessions().empty());
  EXPECT_TRUE(stray->endTime());
  EXPECT_FALSE(SharedData::activeScheduleSession());
  EXPECT_FALSE(restrictionsApplied());
  // The profile has a 900 second reminder, yet none is pending: clearing an expired session is not
  // treated as a normal stop.
  EXPECT_TRUE(pendingTitles().empty());
}

// --- Links and intents ---

TEST_F(StrategyManagerTest, LinkToAnotherProfileStopsTheRunningOneAndForceStartsItsOwnManually) {
  auto first = manualProfile("First");
  auto second = addProfile("NFCBlockingStrategy");
  second->setName("Second");
  auto a = startManual(first);

  // One call both stops the first session and starts the second; drain() lets both finish before
  // the results are read.
  manager.toggleSessionFromDeepLink(second->id().uuidString(), "https://example/profile",
                                    context());
  drain();

  EXPECT_TRUE(a->endTime());
  ASSERT_NE(manager.activeSession.get(), nullptr);
  EXPECT_EQ(manager.activeSession.get()->blockedProfile(), second);
  // The second profile uses NFC, but a link cannot scan a tag. The session therefore starts as a
  // manual one and is marked as forced.
  EXPECT_TRUE(manager.activeSession.get()->forceStarted());
  EXPECT_EQ(manager.activeSession.get()->tag(), "ManualBlockingStrategy");

  // A link to the running profile stops it; the next one starts it again.
  manager.toggleSessionFromDeepLink(second->id().uuidString(), "", context());
  // Stopping by link works without a tag as well, even though the profile's own strategy is NFC.
  drain();
  EXPECT_EQ(manager.activeSession.get(), nullptr);
  manager.toggleSessionFromDeepLink(second->id().uuidString(), "", context());
  drain();
  EXPECT_NE(manager.activeSession.get(), nullptr);
}

TEST_F(StrategyManagerTest, IntentStartWithDurationStoresTimerSettingsAndStartsATimerSession) {
  auto profile = manualProfile();
  // Fifteen minutes is the shortest duration accepted; 14 is refused in the table above.
  manager.startSessionFromBackground(profile->id(), context(), 15);
  drain();
  EXPECT_EQ(text(profile->strategyData()), R"({"durationInMinutes":15,"hideStopButton":false})");
  // The profile keeps its manual strategy. Only the timer settings are stored on it, and this one
  // session runs as a timer.
  EXPECT_EQ(profile->blockingStrategyId(), "ManualBlockingStrategy");
  EXPECT_TRUE(strategyTimerRegistered(*profile));
  EXPECT_EQ(runningSessions().size(), 1u);
}

TEST_F(StrategyManagerTest, ControlTurnsAProfileOnAndOffAndIgnoresRequestsForTheCurrentState) {
  auto profile = manualProfile();
  // Turning off a profile that is not running is accepted quietly, with no error and no session.
  manager.setSessionActive(false, profile->id(), context());
  EXPECT_TRUE(runningSessions().empty());
  manager.setSessionActive(true, profile->id(), context());
  drain();
  ASSERT_EQ(runningSessions().size(), 1u);
  // A start that really happened would ask for a widget reload, so an unchanged count shows that
  // the repeated request did nothing.
  auto reloads = profileControlReloads();
  manager.setSessionActive(true, profile->id(), context());
  EXPECT_EQ(profileControlReloads(), reloads) << "already on: nothing is done";
  manager.setSessionActive(false, profile->id(), context());
  drain();
  EXPECT_TRUE(runningSessions().empty());
}

// --- Emergency unblocks, reminders, repair ---

TEST_F(StrategyManagerTest, LastEmergencyUnblockEndsAHardModeSessionOnceAndSchedulesTheReminder) {
  auto profile = addProfile("NFCBlockingStrategy");
  // Hard mode would refuse an ordinary stop; the emergency unblock has to end the session despite
  // the lock.
  profile->setEnableHardMode(true);
  profile->setReminderTimeInSeconds(600);
  profile->setCustomReminderMessage(std::string(""));
  auto& reader = sharedNFCScanner();
  manager.startBlocking(context(), profile);
  reader.hold("04AA");
  drain();
  ASSERT_TRUE(manager.activeSession.get()->isHardModeLocked(foundation::Clock::now()));
  // Exactly one is left, so the first use succeeds and the second, further down, has to fail.
  manager.emergencyUnblocks().setEmergencyUnblocksRemaining(1);

  manager.useEmergencyUnblock(context());
  drain();

  EXPECT_TRUE(runningSessions().empty());
  EXPECT_EQ(manager.emergencyUnblocks().emergencyUnblocksRemaining(), 0);
  // An emergency stop still schedules the profile's reminder, unlike the reset of an expired
  // session.
  EXPECT_EQ(pendingTitles(), std::vector<std::string>{"Deep Work time!"});
  EXPECT_EQ(un::UNUserNotificationCenter::current().pendingNotificationRequests()[0].content.body,
            "");
  EXPECT_FALSE(manager.timer.get());

  // The same start again, now with the counter at zero: the session has to keep running.
  manager.startBlocking(context(), profile);
  reader.hold("04AA");
  drain();
  manager.useEmergencyUnblock(context());
  EXPECT_EQ(runningSessions().size(), 1u) << "no unblocks left";
}

// The program can be ended right after any write: once the session's end is in the store, the
// unblock must already be spent.
TEST_F(StrategyManagerTest, AnEmergencyUnblockIsSpentBeforeTheSessionsEndIsSaved) {
  auto session = startManual(manualProfile());
  ASSERT_NE(session, nullptr);
  manager.emergencyUnblocks().setEmergencyUnblocksRemaining(2);
  // Holds the counter as it was at the first save that contained the session's end. It stays empty
  // if no such save occurs, which the assertion below catches.
  std::optional<std::int64_t> countWhenTheEndWasSaved;
  std::optional<std::string> owedWhenTheEndWasSaved;
  auto saves = platform::data::ModelContext::observeDidSave([&](const auto&) {
    // Saves before the end time is set are ignored, and the second condition keeps later saves
    // from overwriting the first reading.
    if (session->endTime() && !countWhenTheEndWasSaved) {
      countWhenTheEndWasSaved = manager.emergencyUnblocks().emergencyUnblocksRemaining();
      owedWhenTheEndWasSaved = manager.emergencyUnblocks().stopOwed();
    }
  });

  manager.useEmergencyUnblock(context());
  drain();

  ASSERT_TRUE(countWhenTheEndWasSaved) << "the stop saves the session's end";
  // Two less one: the unblock was already paid for when the end reached the store. In the opposite
  // order, a program ended between the two writes would have given the stop for free.
  EXPECT_EQ(*countWhenTheEndWasSaved, 1);
  EXPECT_EQ(owedWhenTheEndWasSaved, session->id()) << "kept with the count it was spent from";
  EXPECT_EQ(manager.emergencyUnblocks().emergencyUnblocksRemaining(), 1);
  // Once the stop is recorded the debt is cleared, otherwise the next load would try to make it
  // again.
  EXPECT_EQ(manager.emergencyUnblocks().stopOwed(), std::nullopt) << "the stop is recorded";
  EXPECT_TRUE(runningSessions().empty());
}

// The program was ended after the tap spent the unblock, before the stop was recorded anywhere:
// started again, it makes the stop that was paid for, without spending a second unblock.
TEST_F(StrategyManagerTest, AnEmergencyUnblockCutShortEndsItsSessionWhenTheProgramStartsAgain) {
  auto session = startManual(manualProfile());
  ASSERT_NE(session, nullptr);
  manager.emergencyUnblocks().setEmergencyUnblocksRemaining(2);
  // Spends the unblock without stopping anything, which is the state left by a program that ended
  // right after the tap: one unblock left and the stop still owed.
  manager.emergencyUnblocks().spendOn(session->id());
  ASSERT_TRUE(restrictionsApplied());

  // A second manager stands for the restarted program. It shares the store, the app group and the
  // defaults with the first, but none of its memory.
  StrategyManager relaunched;
  relaunched.loadActiveSession(context());
  drain();

  EXPECT_TRUE(runningSessions().empty());
  EXPECT_EQ(relaunched.activeSession.get(), nullptr);
  EXPECT_FALSE(restrictionsApplied());
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  // Still one, as after the tap; making the owed stop must not spend another.
  EXPECT_EQ(relaunched.emergencyUnblocks().emergencyUnblocksRemaining(), 1);
  EXPECT_EQ(relaunched.emergencyUnblocks().stopOwed(), std::nullopt);

  // A session started since is not the one paid for.
  auto next = startManual(manualProfile("Evening"));
  ASSERT_NE(next, nullptr);
  // Owes a stop for the first session, which has already ended, while a different one is running.
  relaunched.emergencyUnblocks().spendOn(session->id());
  relaunched.loadActiveSession(context());
  EXPECT_EQ(runningSessions().size(), 1u);
  // The debt is dropped even though it ended nothing. Keeping it would leave a stop owed for a
  // session that can no longer be stopped.
  EXPECT_EQ(relaunched.emergencyUnblocks().stopOwed(), std::nullopt);
}

TEST_F(StrategyManagerTest, EmergencyUnblockNeedsAPositiveCounterAndARunningSession) {
  manager.useEmergencyUnblock(context());
  // Three is the value when nothing has been stored. With no session to end, the counter is not
  // touched.
  EXPECT_EQ(manager.emergencyUnblocksRemaining(), 3) << "no session: nothing is spent";
  auto profile = manualProfile();
  startManual(profile);
  // Negative values can be stored, so the check has to be for more than zero and not for exactly
  // zero.
  manager.setEmergencyUnblocksRemaining(-2);
  manager.useEmergencyUnblock(context());
  EXPECT_EQ(runningSessions().size(), 1u);
  EXPECT_EQ(manager.emergencyUnblocksRemaining(), -2);
}

TEST_F(StrategyManagerTest, RefillStartsAtTheFirstCheckAndComesAfterAFullPeriod) {
  manager.setEmergencyUnblocksRemaining(1);
  // No reset time is stored yet, so this first check only records the present time and gives
  // nothing. The four weeks count from here.
  manager.checkEmergencyUnblockReset();
  EXPECT_EQ(manager.lastEmergencyUnblocksResetDateTimestamp(), kMonday10);
  EXPECT_EQ(manager.emergencyUnblocksRemaining(), 1);
  EXPECT_EQ(manager.nextEmergencyResetDate(), Date(kMonday10 + 28 * 86400));

  struct Case {
    // Seconds since the last reset; before and after are the counter around the check.
    double ago;
    std::int64_t before;
    std::int64_t after;
  };
  // An hour short of 28 days refills nothing, while exactly 28 days does. A refill sets the
  // counter to three and does not add to it: 0, 2 and 3 all become 3.
  for (auto c : {Case{27 * 86400 + 23 * 3600, 0, 0}, Case{28 * 86400, 0, 3}, Case{28 * 86400, 2, 3},
                 Case{28 * 86400, 3, 3}}) {
    manager.setLastEmergencyUnblocksResetDateTimestamp(kMonday10 - c.ago);
    manager.setEmergencyUnblocksRemaining(c.before);
    manager.checkEmergencyUnblockReset();
    EXPECT_EQ(manager.emergencyUnblocksRemaining(), c.after)
        << c.ago << " seconds ago, " << c.before << " left";
  }
  // The refill also records the present time, so the next period starts now and a check right
  // after it gives nothing more.
  EXPECT_EQ(manager.lastEmergencyUnblocksResetDateTimestamp(), kMonday10);
}

// The emergency screen reads and writes the three settings through the controller; they are
// the standard defaults' values under their own keys.
TEST_F(StrategyManagerTest, EmergencySettingsAreTheStandardDefaultsUnderTheirKeys) {
  auto& defaults = foundation::UserDefaults::standard();
  // With nothing stored the settings read 3 unblocks, 4 weeks and a reset time of 0. Zero means no
  // period has begun, so there is no next date.
  EXPECT_EQ(manager.emergencyUnblocksRemaining(), 3);
  EXPECT_EQ(manager.emergencyUnblocksResetPeriodInWeeks(), 4);
  EXPECT_EQ(manager.lastEmergencyUnblocksResetDateTimestamp(), 0);
  EXPECT_EQ(manager.nextEmergencyResetDate(), std::nullopt);

  manager.setEmergencyUnblocksRemaining(2);
  manager.setEmergencyUnblocksResetPeriodInWeeks(1);
  manager.setLastEmergencyUnblocksResetDateTimestamp(kMonday10 - 86400);
  EXPECT_EQ(defaults.integer("emergencyUnblocksRemaining"), 2);
  EXPECT_EQ(defaults.integer("emergencyUnblocksResetPeriodInWeeks"), 1);
  EXPECT_EQ(defaults.doubleValue("lastEmergencyUnblocksResetDate"), kMonday10 - 86400);
  // The last reset was a day ago and the period is one week, so six days remain.
  EXPECT_EQ(manager.nextEmergencyResetDate(), Date(kMonday10 + 6 * 86400));

  // Written to the defaults directly, past the manager, which still has to return the new value:
  // it may not keep a copy of its own.
  defaults.set("emergencyUnblocksRemaining", foundation::DefaultsValue(std::int64_t{0}));
  EXPECT_EQ(manager.emergencyUnblocksRemaining(), 0);
}

TEST_F(StrategyManagerTest, ReminderOfZeroSecondsOrNoneSchedulesNothing) {
  auto profile = manualProfile();
  profile->setReminderTimeInSeconds(0);
  // Zero seconds and no value both mean no reminder. They have to be filtered out before
  // scheduling, and one second, tried below, is already accepted.
  manager.scheduleReminder(*profile);
  profile->setReminderTimeInSeconds(std::nullopt);
  manager.scheduleReminder(*profile);
  EXPECT_TRUE(pendingTitles().empty());
  profile->setReminderTimeInSeconds(1);
  profile->setCustomReminderMessage(std::string("Back to it"));
  manager.scheduleReminder(*profile);
  ASSERT_EQ(pendingTitles().size(), 1u);
  EXPECT_EQ(un::UNUserNotificationCenter::current().pendingNotificationRequests()[0].content.body,
            "Back to it");
}

TEST_F(StrategyManagerTest, RepairLiftsStuckBlockingKeepsPausesAndRemovesGhostSchedules) {
  // Three kinds of schedule are set up: a profile that has one, a profile that has none, and an id
  // with no profile. Only the first one's activity may survive the repair.
  auto kept = manualProfile("Kept");
  kept->setSchedule(BlockedProfileSchedule{});
  kept->setStrategyData(data(R"({"pauseDurationInMinutes":20})"));
  auto unscheduled = manualProfile("Unscheduled");
  screentime::DeviceActivityCenter center;
  // A new UUID that no profile uses, standing for a profile deleted while its activity was still
  // monitored.
  foundation::UUID deleted;
  for (auto id : {kept->id(), unscheduled->id(), deleted}) {
    center.startMonitoring(DeviceUtil::scheduleActivityName(id), daily());
  }
  startManual(unscheduled);
  // The repair lifts shields, so during a session it must do nothing; otherwise it would be a way
  // round the stop rules.
  manager.resetBlockingState(context());
  EXPECT_TRUE(restrictionsApplied()) << "refused while a session runs";
  manager.stopBlocking(context());
  drain();
  // What a crash could leave behind.
  DeviceUtil::startBreakTimerActivity(*kept, 1200);
  DeviceUtil::startPauseTimerActivity(*kept);
  // Shields with no session behind them: no stop would ever lift these, so the repair has to.
  AppBlockerUtil().activateRestrictions(kept->snapshot());

  manager.resetBlockingState(context());

  EXPECT_FALSE(restrictionsApplied());
  auto names = monitored();
  auto has = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  EXPECT_TRUE(has(kept->id().uuidString()));
  EXPECT_FALSE(has(unscheduled->id().uuidString()));
  EXPECT_FALSE(has(deleted.uuidString()));
  // Breaks belong to a session, and none is running, so their intervals go.
  EXPECT_FALSE(monitoredStartsWith("BreakScheduleActivity"));
  // Pause intervals are left alone by the repair, although no session is running here either.
  EXPECT_TRUE(monitoredStartsWith("PauseScheduleActivity"));
  EXPECT_FALSE(syncRecordActive());
}

}  // namespace
}  // namespace murvi::testing
