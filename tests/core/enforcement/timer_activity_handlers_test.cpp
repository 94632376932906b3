#include <gtest/gtest.h>

#include "core/enforcement/overdue_state_catch_up.h"
#include "core/enforcement/session_lifecycle_hooks.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/enforcement/timer_activity_util.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/kv_store.h"
#include "platform/foundation/log.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/managed_settings_registry.h"
#include "tests/support/device_fixture.h"
#include "tests/support/local_date.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::UUID;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::DeviceActivityName;
using platform::screentime::ManagedSettingsRegistry;
using Session = SharedData::SessionSnapshot;

using test::localDate;

const ApplicationToken kApp = ApplicationToken::forIdentifier("com.example.blockdrop");
const ApplicationToken kOther = ApplicationToken::forIdentifier("com.example.other");
const ActivityCategoryToken kGames = ActivityCategoryToken::forIdentifier("games");

// Tuesday 5 March 2024, 09:00 in Berlin, with the profile "P" (schedule Tuesdays 09:00-17:00,
// saved a day ago) and the profile "Q" in the app group.
class Handlers : public DeviceFixture {
 public:
  Handlers() : DeviceFixture(test::utc(2024, 3, 5, 8, 0), "Europe/Berlin") {}
  void SetUp() override {
    DeviceFixture::SetUp();
    p_.id = UUID();
    p_.name = "P";
    p_.selectedActivity.applicationTokens = {kApp};
    p_.schedule =
        BlockedProfileSchedule{{Weekday::tuesday}, 9, 0, 17, 0, localDate(2024, 3, 4, 9, 0)};
    p_.breakTimeInMinutes = 15;
    q_.id = UUID();
    q_.name = "Q";
    q_.selectedActivity.categoryTokens = {kGames};
    SharedData::setProfileSnapshots({{p_.id.uuidString(), p_}, {q_.id.uuidString(), q_}});
  }
  void saveProfile() {
    SharedData::setProfileSnapshots({{p_.id.uuidString(), p_}, {q_.id.uuidString(), q_}});
  }
  Session session(const SharedData::ProfileSnapshot& owner, const std::string& id = "S") {
    Session s;
    s.id = id;
    s.tag = "ManualBlockingStrategy";
    s.blockedProfileId = owner.id;
    s.startTime = localDate(2024, 3, 5, 8, 0);
    return s;
  }
  std::string name(const char* handler) const {
    return std::string(handler) + ":" + p_.id.uuidString();
  }
  // The messages logged since the last call.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    auto log = platform::foundation::readLog();
    for (std::size_t i = seen_; i < log.size(); ++i) {
      if (log[i].category != "ActiveProfileSync") out.push_back(log[i].message);
    }
    seen_ = log.size();
    return out;
  }
  std::string with(const std::string& text) const {
    std::string out = text;
    for (auto at = out.find("%s"); at != std::string::npos; at = out.find("%s"))
      out.replace(at, 2, p_.id.uuidString());
    return out;
  }
  static bool applied() {
    return ManagedSettingsRegistry::isApplicationShielded(kApp, std::nullopt);
  }
  // A temporary-access profile blocking kApp and kOther, its session running.
  SharedData::SessionSnapshot startTemporaryAccessSession(const std::string& id) {
    p_.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
    p_.selectedActivity.applicationTokens = {kApp, kOther};
    saveProfile();
    auto running = session(p_, id);
    SharedData::setActiveScheduleSession(running);
    runSessionStartedHook(
        {p_.blockingStrategyId, std::nullopt, running.id, p_.id, running.startTime});
    return running;
  }
  // The user opens kApp from the blocking screen for 15 minutes.
  void payForFifteenMinutesOfTheApp(const SharedData::SessionSnapshot& running) {
    SoftUnblockGrant grant{UUID(),       running.id,
                           p_.id,        SoftUnblockResource::application(kApp),
                           Clock::now(), Clock::now().addingTimeInterval(15 * 60)};
    ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
    TimerActivityUtil::startTimerActivity(SoftUnblockGrantScheduler::activityName(grant));
    ASSERT_FALSE(applied());
  }

  SharedData::ProfileSnapshot p_, q_;
  std::size_t seen_ = 0;
};

TEST_F(Handlers, ScheduleStartBranches) {
  struct Case {
    const char* name;
    std::function<void(Handlers&)> given;
    std::vector<std::string> log;
    bool startsOwnSession;
    bool applies = false;
  };
  const std::vector<Case> cases = {
      {"no schedule",
       [](Handlers& t) { t.p_.schedule.reset(); },
       {"Start schedule timer activity for %s, no schedule for profile found"},
       false},
      {"not today",
       [](Handlers& t) { t.p_.schedule->days = {Weekday::monday}; },
       {"Start schedule timer activity for %s, schedule is not scheduled for today"},
       false},
      {"saved 10 minutes ago",
       [](Handlers& t) { t.p_.schedule->updatedAt = Clock::now().addingTimeInterval(-600); },
       {"Start schedule timer activity for %s, schedule is too new"},
       false},
      {"saved exactly 900 s ago",
       [](Handlers& t) { t.p_.schedule->updatedAt = Clock::now().addingTimeInterval(-900); },
       {"Start schedule timer activity for %s, schedule is too new"},
       false},
      {"the profile's own session runs",
       [](Handlers& t) { SharedData::setActiveScheduleSession(t.session(t.p_, "MINE")); },
       {"Start schedule timer activity for %s, profile: %s",
        "Start schedule timer activity for %s, existing session profile matches device activity "
        "profile, "
        "continuing active session"},
       false,
       // A start reported again after the monitor was ended before writing the shields.
       true},
      {"nothing runs",
       [](Handlers&) {},
       {"Start schedule timer activity for %s, profile: %s"},
       true},
  };
  for (const auto& c : cases) {
    SetUp();
    SharedData::setActiveScheduleSession(std::nullopt);
    c.given(*this);
    saveProfile();
    logged();
    auto before = SharedData::activeScheduleSession();
    TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));
    std::vector<std::string> expected;
    for (const auto& line : c.log) expected.push_back(with(line));
    EXPECT_EQ(logged(), expected) << c.name;
    auto after = SharedData::activeScheduleSession();
    if (c.startsOwnSession) {
      ASSERT_TRUE(after) << c.name;
      EXPECT_EQ(after->tag, p_.id.uuidString());
      EXPECT_TRUE(after->forceStarted);
      EXPECT_TRUE(applied()) << c.name;
    } else {
      EXPECT_EQ(after, before) << c.name;
      EXPECT_EQ(applied(), c.applies) << c.name;
    }
  }
}

TEST_F(Handlers, ScheduleStartEndsAnotherProfilesSessionWithItsHookAndRestrictions) {
  // Q ran a temporary-access session with an open grant.
  q_.blockingStrategyId = "QRSoftUnblockBlockingStrategy";
  saveProfile();
  auto other = session(q_, "5A2B3C4D-0000-4000-8000-000000000001");
  SharedData::setActiveScheduleSession(other);
  runSessionStartedHook({q_.blockingStrategyId, std::nullopt, other.id, q_.id, other.startTime});
  AppBlockerUtil().activateRestrictions(q_);
  ASSERT_TRUE(SoftUnblockGrantStore::loadActiveSessionState(Clock::now()));

  TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));

  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, other.id);
  EXPECT_EQ(completed[0].endTime, Clock::now());
  EXPECT_EQ(SharedData::activeScheduleSession()->blockedProfileId, p_.id);
  EXPECT_FALSE(ManagedSettingsRegistry::isCategoryShielded(kGames));
  EXPECT_TRUE(applied());
  EXPECT_EQ(SoftUnblockGrantStore::debugSnapshot(), SoftUnblockGrantStore::DebugSnapshot{});
}

// The schedule's start ends the other profile's session and says nothing about it: the
// notification centre stays empty, authorized as it is.
TEST_F(Handlers, ScheduleStartThatEndsAnotherProfilesSessionPostsNoNotification) {
  namespace un = platform::notifications;
  un::NotificationSystem::setAuthorizationStatus(un::UNAuthorizationStatus::authorized);
  SharedData::setActiveScheduleSession(session(q_, "Q-RUNNING"));
  TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));

  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, "Q-RUNNING");
  EXPECT_EQ(completed[0].endTime, test::utc(2024, 3, 5, 8));
  EXPECT_EQ(SharedData::activeScheduleSession()->blockedProfileId, p_.id);
  EXPECT_TRUE(un::UNUserNotificationCenter::current().pendingNotificationRequests().empty());
  EXPECT_TRUE(un::UNUserNotificationCenter::current().deliveredNotifications().empty());
}

TEST_F(Handlers, ScheduleEndBranches) {
  struct Case {
    const char* name;
    Date now;
    std::function<void(Handlers&)> given;
    const char* log;  // nullptr: the session ends
  };
  const std::vector<Case> cases = {
      {"no session", localDate(2024, 3, 5, 17, 0), [](Handlers&) {},
       "Stop schedule timer activity for %s, no active session found"},
      {"another profile's session", localDate(2024, 3, 5, 17, 0),
       [](Handlers& t) { SharedData::setActiveScheduleSession(t.session(t.q_)); },
       "Stop schedule timer activity for %s, active session profile does not match device activity "
       "profile"},
      {"started by hand on a schedule day", localDate(2024, 3, 5, 17, 0),
       [](Handlers& t) { SharedData::setActiveScheduleSession(t.session(t.p_)); }, nullptr},
      {"started by hand on a day the schedule does not run", localDate(2024, 3, 6, 17, 0),
       [](Handlers& t) {
         auto onWednesday = t.session(t.p_);
         onWednesday.startTime = localDate(2024, 3, 6, 8, 0);
         SharedData::setActiveScheduleSession(onWednesday);
       },
       "Stop schedule timer activity for %s, schedule is not scheduled for the day this window "
       "began, "
       "continuing active session"},
      // Never at or before its own start: the end reported is an earlier session's.
      {"started by hand after the window closed, its end reported late",
       localDate(2024, 3, 5, 17, 30),
       [](Handlers& t) {
         auto afterTheWindow = t.session(t.p_);
         afterTheWindow.startTime = localDate(2024, 3, 5, 17, 10);
         SharedData::setActiveScheduleSession(afterTheWindow);
       },
       "Stop schedule timer activity for %s, no window has ended since the active session began, "
       "continuing active session"},
  };
  for (const auto& c : cases) {
    SetUp();
    SharedData::setActiveScheduleSession(std::nullopt);
    SharedData::setCompletedScheduleSessions({});
    Clock::set(c.now);
    c.given(*this);
    AppBlockerUtil().activateRestrictions(p_);
    auto before = SharedData::activeScheduleSession();
    logged();
    TimerActivityUtil::stopTimerActivity(DeviceActivityName(p_.id.uuidString()));
    if (c.log) {
      EXPECT_EQ(logged(), std::vector{with(c.log)}) << c.name;
      EXPECT_EQ(SharedData::activeScheduleSession(), before) << c.name;
      EXPECT_TRUE(applied()) << c.name;
    } else {
      EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt) << c.name;
      EXPECT_EQ(SharedData::completedScheduleSessions().size(), 1u) << c.name;
      EXPECT_FALSE(applied()) << c.name;
    }
  }
}

// A session the user started by hand before the window ends with the window, however early it
// began and however late the end is reported; never at or before its own start.
TEST_F(Handlers, ScheduleEndRecordsAHandStartedSessionUntilTheWindowsEnd) {
  struct Case {
    const char* name;
    int startHour, endHour;  // the window, on Tuesdays
    Date startedByHand, reported, expectedEnd;
  };
  using test::utc;  // Berlin is UTC+1 in March
  const std::vector<Case> cases = {
      {"an hour before a window past midnight", 22, 6, utc(2024, 3, 5, 20), utc(2024, 3, 6, 5),
       utc(2024, 3, 6, 5)},
      {"the evening before a day window", 9, 17, utc(2024, 3, 4, 19), utc(2024, 3, 5, 16),
       utc(2024, 3, 5, 16)},
      {"inside the window, reported 40 minutes late", 9, 17, utc(2024, 3, 5, 10),
       utc(2024, 3, 5, 16, 40), utc(2024, 3, 5, 16)},
      // The clock went on past the next Tuesday's whole window, which the device never reports.
      {"inside the window, reported after the next week's window", 9, 17, utc(2024, 3, 5, 10),
       utc(2024, 3, 12, 16, 30), utc(2024, 3, 5, 16)},
      {"a day off before a window past midnight, reported a week late", 22, 6, utc(2024, 3, 4, 12),
       utc(2024, 3, 13, 6), utc(2024, 3, 6, 5)},
  };
  for (const auto& c : cases) {
    SetUp();
    SharedData::setCompletedScheduleSessions({});
    p_.schedule->startHour = c.startHour;
    p_.schedule->endHour = c.endHour;
    saveProfile();
    auto byHand = session(p_);
    byHand.startTime = c.startedByHand;
    SharedData::setActiveScheduleSession(byHand);
    Clock::set(c.reported);
    TimerActivityUtil::stopTimerActivity(DeviceActivityName(p_.id.uuidString()));
    auto completed = SharedData::completedScheduleSessions();
    ASSERT_EQ(completed.size(), 1u) << c.name;
    EXPECT_EQ(completed[0].startTime, c.startedByHand) << c.name;
    EXPECT_EQ(completed[0].endTime, c.expectedEnd) << c.name;
  }
}

// The user opened an app from the blocking screen at 08:55 for 15 minutes; the schedule's start
// at 09:00 finds the session running and must not shield that app again before 09:10.
TEST_F(Handlers, ScheduleStartDuringTheProfilesOwnSessionKeepsAPaidTemporaryOpen) {
  const auto running = startTemporaryAccessSession("5A2B3C4D-0000-4000-8000-000000000003");
  Clock::set(test::utc(2024, 3, 5, 7, 55));
  payForFifteenMinutesOfTheApp(running);

  Clock::set(test::utc(2024, 3, 5, 8, 0));
  TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));
  EXPECT_EQ(SharedData::activeScheduleSession(), running);
  EXPECT_FALSE(applied());
  EXPECT_TRUE(ManagedSettingsRegistry::isApplicationShielded(kOther, std::nullopt));
}

// A timer session's start reported again after the user paid for a temporary open keeps it open.
TEST_F(Handlers, AStrategyTimerStartReportedAgainKeepsAPaidTemporaryOpen) {
  const auto running = startTemporaryAccessSession("5A2B3C4D-0000-4000-8000-000000000004");
  const auto timer = DeviceActivityName(name("StrategyTimerActivity"));
  TimerActivityUtil::startTimerActivity(timer);
  ASSERT_TRUE(applied());
  payForFifteenMinutesOfTheApp(running);

  TimerActivityUtil::startTimerActivity(timer);
  EXPECT_FALSE(applied());
  EXPECT_TRUE(ManagedSettingsRegistry::isApplicationShielded(kOther, std::nullopt));
}

// The phone reports a start again when the monitor did not complete it. What the user did after
// the first report stands: a window's session that was stopped is not started again, while the
// next window starts as usual.
TEST_F(Handlers, AStartReportedAgainDoesNotUndoTheUsersStop) {
  struct Case {
    const char* name;
    bool startedByHand;  // the session ran before the window; the schedule start continued it
  };
  for (const Case& c : {Case{"started by the schedule", false}, Case{"started by hand", true}}) {
    SetUp();
    Clock::set(test::utc(2024, 3, 5, 8, 0));
    SharedData::setActiveScheduleSession(std::nullopt);
    if (c.startedByHand) SharedData::setActiveScheduleSession(session(p_));
    const auto schedule = DeviceActivityName(p_.id.uuidString());
    TimerActivityUtil::startTimerActivity(schedule);
    ASSERT_TRUE(SharedData::activeScheduleSession()) << c.name;
    ASSERT_TRUE(applied()) << c.name;

    // The user stops the session in the app; then the start comes again.
    SharedData::setActiveScheduleSession(std::nullopt);
    AppBlockerUtil().deactivateRestrictions();
    Clock::advance(1);
    logged();
    TimerActivityUtil::startTimerActivity(schedule);
    EXPECT_EQ(logged(), (std::vector{with("Start schedule timer activity for %s, profile: %s"),
                                     with("Start schedule timer activity for %s, the session of "
                                          "this window has already run, not starting it again")}))
        << c.name;
    EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt) << c.name;
    EXPECT_FALSE(applied()) << c.name;

    // The next Tuesday's window is a window of its own.
    Clock::set(test::utc(2024, 3, 12, 8, 0));
    TimerActivityUtil::startTimerActivity(schedule);
    ASSERT_TRUE(SharedData::activeScheduleSession()) << c.name;
    EXPECT_EQ(SharedData::activeScheduleSession()->startTime, test::utc(2024, 3, 12, 8, 0));
    EXPECT_TRUE(applied()) << c.name;
  }
}

// A start reported at 12:00 for the 09:00 window (the phone was off, or the clock jumped): the
// schedule's session began at 09:00, and a session it takes over ended there, unless it began
// later than that. A session that ended meanwhile is never run over, and one the user ended is
// never shortened: the schedule's begins at its end. Only one of another profile begun before
// the window whose end the clock set ran until 09:00, when the window's start would have ended
// it.
TEST_F(Handlers, ALateScheduleStartIsRecordedAtTheWindowsStart) {
  using test::utc;  // Berlin is UTC+1 in March: utc(..., 8) is 09:00
  struct Ended {
    bool own = false;       // P's session, else Q's
    Date start, end;        // started by hand
    bool imported = true;   // the main program took it off the completed list
    bool byTheUser = true;  // else its end was set by the clock
  };
  struct Case {
    const char* name;
    std::optional<Date> otherStarted;  // Q's 30-minute timer session, when one runs
    std::optional<Ended> ended;        // a session that ended before the start was reported
    Date expectedStart;
    std::vector<std::pair<std::string, Date>> expectedCompleted;  // id and end
  };
  const std::vector<Case> cases = {
      {"nothing runs", std::nullopt, std::nullopt, utc(2024, 3, 5, 8), {}},
      {"a timer session from 08:50",
       utc(2024, 3, 5, 7, 50),
       std::nullopt,
       utc(2024, 3, 5, 8),
       {{"Q-TIMER", utc(2024, 3, 5, 8)}}},
      {"a timer session that ran out at 08:55",
       utc(2024, 3, 5, 7, 25),
       std::nullopt,
       utc(2024, 3, 5, 8),
       {{"Q-TIMER", utc(2024, 3, 5, 7, 55)}}},
      {"a timer session from 11:45",
       utc(2024, 3, 5, 10, 45),
       std::nullopt,
       utc(2024, 3, 5, 11),
       {{"Q-TIMER", utc(2024, 3, 5, 11)}}},
      {"a session from 09:10 to 09:40",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 8, 10), utc(2024, 3, 5, 8, 40)},
       utc(2024, 3, 5, 8, 40),
       {}},
      {"a session from 08:00 to 08:30",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 7, 30)},
       utc(2024, 3, 5, 8),
       {}},
      {"a session from 08:00 the user stopped at 11:00, imported",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 10)},
       utc(2024, 3, 5, 10),
       {}},
      {"a session from 08:00 the user stopped at 11:00, not yet imported",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 10), false},
       utc(2024, 3, 5, 10),
       {{"HAND", utc(2024, 3, 5, 10)}}},
      {"a session from 08:00 the user stopped at 09:40, not yet imported",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 8, 40), false},
       utc(2024, 3, 5, 8, 40),
       {{"HAND", utc(2024, 3, 5, 8, 40)}}},
      {"a session from 08:00 the clock ended at 09:40, imported",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 8, 40), true, false},
       utc(2024, 3, 5, 8),
       {{"HAND", utc(2024, 3, 5, 8)}}},
      {"a session from 08:00 the clock ended at 09:40, not yet imported",
       std::nullopt,
       Ended{false, utc(2024, 3, 5, 7), utc(2024, 3, 5, 8, 40), false, false},
       utc(2024, 3, 5, 8),
       {{"HAND", utc(2024, 3, 5, 8)}}},
      {"P's own session from 08:00 to 09:40",
       std::nullopt,
       Ended{true, utc(2024, 3, 5, 7), utc(2024, 3, 5, 8, 40)},
       utc(2024, 3, 5, 8, 40),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    q_.blockingStrategyId = "NFCTimerBlockingStrategy";
    q_.strategyData = platform::foundation::encodeToData(StrategyTimerData{30, false});
    saveProfile();
    SharedData::setActiveScheduleSession(std::nullopt);
    SharedData::setCompletedScheduleSessions({});
    if (c.ended) {
      auto byHand = session(c.ended->own ? p_ : q_, "HAND");
      byHand.startTime = c.ended->start;
      SharedData::setActiveScheduleSession(byHand);
      Clock::set(c.ended->end);
      SharedData::endActiveSession(
          byHand.id, std::nullopt,
          c.ended->byTheUser ? SharedData::EndedBy::user : SharedData::EndedBy::clock);
      if (c.ended->imported) SharedData::setCompletedScheduleSessions({});
    }
    if (c.otherStarted) {
      auto timer = session(q_, "Q-TIMER");
      timer.tag = "NFCTimerBlockingStrategy";
      timer.startTime = *c.otherStarted;
      SharedData::setActiveScheduleSession(timer);
    }
    Clock::set(utc(2024, 3, 5, 11));
    TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));

    auto running = SharedData::activeScheduleSession();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->blockedProfileId, p_.id);
    EXPECT_EQ(running->startTime, c.expectedStart);
    std::vector<std::pair<std::string, Date>> completed;
    for (const auto& s : SharedData::completedScheduleSessions())
      completed.emplace_back(s.id, s.endTime.value_or(Date()));
    EXPECT_EQ(completed, c.expectedCompleted);
  }
}

// The clock jumps from 08:50 to 12:00 over the end of Q's 30-minute timer and the start of P's
// 09:00 window. The program's catch-up ends the timer at 09:20 before the monitor reports the
// window's start; the start then records the window from 09:00 and moves the timer session's
// end back to 09:00, whether the program imported it meanwhile or not, so the two never overlap.
TEST_F(Handlers, AWindowStartReportedAfterTheCatchUpEndedATimerBegunBeforeItEndsThatTimerThere) {
  using test::utc;  // Berlin is UTC+1 in March: utc(..., 8) is 09:00
  for (bool imported : {false, true}) {
    SCOPED_TRACE(imported ? "imported" : "not yet imported");
    SetUp();
    q_.blockingStrategyId = "NFCTimerBlockingStrategy";
    q_.strategyData = platform::foundation::encodeToData(StrategyTimerData{30, false});
    saveProfile();
    SharedData::setCompletedScheduleSessions({});
    Clock::set(utc(2024, 3, 5, 7, 50));
    auto timer = session(q_, "Q-TIMER");
    timer.tag = "NFCTimerBlockingStrategy";
    timer.startTime = Clock::now();
    SharedData::setActiveScheduleSession(timer);

    Clock::set(utc(2024, 3, 5, 11));
    ASSERT_TRUE(OverdueStateCatchUp::run());
    auto completed = SharedData::completedScheduleSessions();
    ASSERT_EQ(completed.size(), 1u);
    ASSERT_EQ(completed[0].endTime, utc(2024, 3, 5, 8, 20));
    if (imported) SharedData::setCompletedScheduleSessions({});

    TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));

    auto running = SharedData::activeScheduleSession();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->blockedProfileId, p_.id);
    EXPECT_EQ(running->startTime, utc(2024, 3, 5, 8));
    completed = SharedData::completedScheduleSessions();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].id, "Q-TIMER");
    EXPECT_EQ(completed[0].startTime, utc(2024, 3, 5, 7, 50));
    EXPECT_EQ(completed[0].endTime, utc(2024, 3, 5, 8));
    EXPECT_EQ(SharedData::lastSessionEnd(), utc(2024, 3, 5, 8));
    EXPECT_TRUE(applied());
  }
}

// Tuesday's window session still runs when Wednesday's start is reported: its end went
// unreported while the clock passed it. It ends with its own window, and Wednesday's window
// starts a session of its own.
TEST_F(Handlers, AStartFindingTheProfilesSessionOfAnEarlierWindowEndsItAndStartsItsOwn) {
  using test::utc;  // Berlin is UTC+1 in March
  p_.schedule->days = {Weekday::tuesday, Weekday::wednesday};
  saveProfile();
  auto tuesday = session(p_, "TUESDAY");
  tuesday.tag = p_.id.uuidString();
  tuesday.startTime = utc(2024, 3, 5, 8);
  SharedData::setActiveScheduleSession(tuesday);
  SharedData::setCompletedScheduleSessions({});
  Clock::set(utc(2024, 3, 6, 8, 30));

  TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));

  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, "TUESDAY");
  EXPECT_EQ(completed[0].endTime, utc(2024, 3, 5, 16));
  auto running = SharedData::activeScheduleSession();
  ASSERT_TRUE(running);
  EXPECT_NE(running->id, "TUESDAY");
  EXPECT_EQ(running->startTime, utc(2024, 3, 6, 8));
  EXPECT_TRUE(applied());
}

// The clock can push a window's start past midnight: in Nuuk, 23:00-24:00 of Saturday 30 March
// 2024 does not exist, so Saturday's 23:30-01:00 window runs from Sunday 00:00. It is Saturday's
// window all the same, as is one whose start is reported late after midnight.
TEST_F(Handlers, AScheduleStartBelongsToTheDayItsWindowBegan) {
  platform::foundation::ScopedTimeZone nuuk("America/Nuuk");
  struct Case {
    const char* name;
    Weekday day;
    Date reported;
    std::optional<Date> expectedStart;
  };
  using test::utc;  // Nuuk is UTC-2 until 31 March 2024 01:00 UTC, then UTC-1
  const std::vector<Case> cases = {
      {"Saturday's window, begun at Sunday 00:00", Weekday::saturday, utc(2024, 3, 31, 1),
       utc(2024, 3, 31, 1)},
      {"Sunday's window is still ahead then", Weekday::sunday, utc(2024, 3, 31, 1), std::nullopt},
      {"Saturday's window a week before, reported at 00:20", Weekday::saturday,
       utc(2024, 3, 24, 2, 20), utc(2024, 3, 24, 1, 30)},
  };
  for (const auto& c : cases) {
    SetUp();
    SharedData::setActiveScheduleSession(std::nullopt);
    AppBlockerUtil().deactivateRestrictions();
    p_.schedule = BlockedProfileSchedule{{c.day}, 23, 30, 1, 0, utc(2024, 3, 1)};
    saveProfile();
    Clock::set(c.reported);
    logged();
    TimerActivityUtil::startTimerActivity(DeviceActivityName(p_.id.uuidString()));
    auto running = SharedData::activeScheduleSession();
    if (!c.expectedStart) {
      EXPECT_EQ(logged(), std::vector{with("Start schedule timer activity for %s, schedule is not "
                                           "scheduled for today")})
          << c.name;
      EXPECT_EQ(running, std::nullopt) << c.name;
      EXPECT_FALSE(applied()) << c.name;
      continue;
    }
    ASSERT_TRUE(running) << c.name;
    EXPECT_EQ(running->startTime, *c.expectedStart) << c.name;
    EXPECT_TRUE(applied()) << c.name;
  }
}

TEST_F(Handlers, TimerBreakAndPauseBranches) {
  auto run = [&](const char* handler, bool start) {
    logged();
    auto activity = DeviceActivityName(name(handler));
    start ? TimerActivityUtil::startTimerActivity(activity)
          : TimerActivityUtil::stopTimerActivity(activity);
    return logged();
  };
  // A strategy timer's start applies even without a session; its end needs one.
  EXPECT_EQ(run("StrategyTimerActivity", true),
            std::vector{with("Start strategy timer activity for %s, profile: %s")});
  EXPECT_TRUE(applied());
  EXPECT_EQ(run("StrategyTimerActivity", false),
            std::vector{with("Stop strategy timer activity for %s, no active session found")});

  // Break start without a break running changes nothing; with one, the shields go.
  SharedData::setActiveScheduleSession(session(p_));
  run("BreakScheduleActivity", true);
  EXPECT_TRUE(applied());
  auto onBreak = session(p_);
  onBreak.breakStartTime = Clock::now();
  SharedData::setActiveScheduleSession(onBreak);
  run("BreakScheduleActivity", true);
  EXPECT_FALSE(applied());
  Clock::advance(600);
  run("BreakScheduleActivity", false);
  EXPECT_TRUE(applied());
  EXPECT_EQ(SharedData::activeScheduleSession()->breakEndTime, Clock::now());
  EXPECT_EQ(SharedData::activeScheduleSession()->usedBreakDurationInSeconds, std::nullopt);

  // Pause: start lifts and records, end restores and records; an end without a pause only logs.
  EXPECT_EQ(run("PauseScheduleActivity", true), std::vector{with("Started pause for profile %s")});
  EXPECT_FALSE(applied());
  EXPECT_EQ(SharedData::activeScheduleSession()->pauseStartTime, Clock::now());
  Clock::advance(300);
  EXPECT_EQ(run("PauseScheduleActivity", false), std::vector{with("Ended pause for profile %s")});
  EXPECT_TRUE(applied());
  EXPECT_EQ(SharedData::activeScheduleSession()->pauseEndTime, Clock::now());
  auto unchanged = SharedData::activeScheduleSession();
  EXPECT_EQ(run("PauseScheduleActivity", false), std::vector{with("Ended pause for profile %s")});
  EXPECT_EQ(SharedData::activeScheduleSession(), unchanged);

  // Another profile's session: each handler leaves it alone.
  SharedData::setActiveScheduleSession(session(q_));
  EXPECT_EQ(run("StrategyTimerActivity", false),
            std::vector{with("Stop strategy timer activity for %s, active session profile does not "
                             "match device activity profile")});
  EXPECT_EQ(run("PauseScheduleActivity", true),
            std::vector{with("Start pause timer activity for %s, active session profile does not "
                             "match profile to start pause")});
  EXPECT_EQ(SharedData::activeScheduleSession(), session(q_));

  // The strategy timer's end ends the profile's own session.
  SharedData::setActiveScheduleSession(session(p_));
  run("StrategyTimerActivity", false);
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  EXPECT_FALSE(applied());
}

TEST_F(Handlers, UnknownKindsAndProfilesAreIgnoredSilently) {
  logged();
  for (const std::string& n :
       {std::string(":abc"), "Unknown:" + p_.id.uuidString(), UUID().uuidString()}) {
    TimerActivityUtil::startTimerActivity(DeviceActivityName(n));
    TimerActivityUtil::stopTimerActivity(DeviceActivityName(n));
  }
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(ManagedSettingsRegistry::dump(), platform::foundation::Json::object());
}

TEST_F(Handlers, GrantIntervalsLetTheGrantThroughUntilItExpires) {
  p_.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
  saveProfile();
  auto running = session(p_, "5A2B3C4D-0000-4000-8000-000000000002");
  SharedData::setActiveScheduleSession(running);
  runSessionStartedHook(
      {p_.blockingStrategyId, std::nullopt, running.id, p_.id, running.startTime});
  SoftUnblockGrant grant{UUID(),       running.id,
                         p_.id,        SoftUnblockResource::application(kApp),
                         Clock::now(), Clock::now().addingTimeInterval(600)};
  ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
  auto activity = SoftUnblockGrantScheduler::activityName(grant);

  TimerActivityUtil::startTimerActivity(activity);
  EXPECT_FALSE(applied());
  // Half a second before expiry counts as expired.
  Clock::set(grant.expiresAt.addingTimeInterval(-0.5));
  logged();
  TimerActivityUtil::stopTimerActivity(activity);
  EXPECT_EQ(logged(), std::vector{"Expired soft-unblock grant " + grant.id.uuidString()});
  EXPECT_TRUE(applied());
  EXPECT_EQ(SoftUnblockGrantStore::loadGrant(grant.sessionId, grant.id), std::nullopt);
}

}  // namespace
}  // namespace murvi
