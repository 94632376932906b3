/*
 * Moves the clock past the end of a running state and checks that the catch-up leaves the stored
 * session and the shields as that end should have. The table test puts a break, a pause, two
 * timers, a schedule window and a temporary access through the same steps: set up at 08:00, run
 * early, run late, run again. Recorded ends are expected at the moment they were due, not when
 * they were noticed. Two further tests cover which timer may end a session and a late report given
 * straight to the timer handler.
 */
#include "core/enforcement/overdue_state_catch_up.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/enforcement/device_activity_center_util.h"
#include "core/enforcement/session_lifecycle_hooks.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/enforcement/strategy_timer_activity.h"
#include "core/enforcement/timer_activity_util.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/managed_settings_registry.h"
#include "tests/support/device_fixture.h"
#include "tests/support/local_date.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::ScopedDeviceDirectory;
using platform::foundation::UUID;
using platform::screentime::ApplicationToken;
using platform::screentime::DeviceActivityCenter;
using platform::screentime::ManagedSettingsRegistry;

Date tuesdayAt(int hour, int minute, int second = 0) {
  return test::localDate(2024, 3, 5, hour, minute, second);
}

const ApplicationToken kBlockDrop = ApplicationToken::forIdentifier("com.example.blockdrop");

bool blockDropShielded() {
  return ManagedSettingsRegistry::isApplicationShielded(kBlockDrop, std::nullopt);
}

// Whatever program runs next brings the running session to what the clock says, though no
// monitor reported the boundary: Tuesday 5 March 2024 in Berlin, a session of "P" since 08:00.
class CatchUp : public DeviceFixture {
 public:
  // 07:00 UTC is 08:00 in Berlin in March, so the clock starts at the moment session() uses as its
  // start.
  CatchUp() : DeviceFixture(test::utc(2024, 3, 5, 7, 0), "Europe/Berlin") {}
  SharedData::ProfileSnapshot p_;

  // GoogleTest calls this once per test, and the table test calls it again for each case. Only the
  // fields below are assigned anew: strategyData, blockingStrategyId and schedule keep what the
  // previous case put there, so a case has to set the ones its result depends on.
  void SetUp() override {
    DeviceFixture::SetUp();
    p_.id = UUID();
    p_.name = "P";
    p_.selectedActivity.applicationTokens = {kBlockDrop};
    p_.enableBreaks = true;
    p_.breakTimeInMinutes = 15;
  }
  // Only builds the value; nothing runs until a test hands it to SharedData. It takes the id p_
  // has at that moment, so it must be called after SetUp.
  SharedData::SessionSnapshot session(const std::string& tag) {
    SharedData::SessionSnapshot s;
    s.id = "S";
    s.tag = tag;
    s.blockedProfileId = p_.id;
    s.startTime = tuesdayAt(8, 0);
    return s;
  }
  // Gives a date only when exactly one session was completed, so comparing it with an expected end
  // also catches a session recorded twice or not at all.
  static std::optional<Date> endOfCompleted() {
    auto completed = SharedData::completedScheduleSessions();
    return completed.size() == 1 ? completed[0].endTime : std::nullopt;
  }
};

TEST_F(CatchUp, OverdueStatesEndAtTheirEndAndTheShieldsFollow) {
  struct Case {
    const char* name;
    Date now;                                // after the state's end
    std::function<void(CatchUp&)> given;     // the state as its start left it
    std::function<void(CatchUp&)> expected;  // once caught up
  };
  const Case cases[] = {
      {"break", tuesdayAt(8, 20),
       [](CatchUp& t) {
         auto s = t.session("ManualBlockingStrategy");
         s.breakStartTime = tuesdayAt(8, 0);
         SharedData::setActiveScheduleSession(s);
         // 900 seconds from 08:00 make the break due at 08:15, five minutes before the late clock
         // reading. No shields are raised here, so finding the app shielded afterwards shows that
         // the catch-up put them up.
         DeviceActivityCenterUtil::startBreakTimerActivity(t.p_, 900);
       },
       [](CatchUp&) {
         EXPECT_EQ(SharedData::activeScheduleSession()->breakEndTime, tuesdayAt(8, 15));
         EXPECT_TRUE(blockDropShielded());
         EXPECT_TRUE(DeviceActivityCenter().activities().empty());
       }},
      {"pause", tuesdayAt(8, 40),
       [](CatchUp& t) {
         t.p_.strategyData =
             platform::foundation::dataFromString(R"({"pauseDurationInMinutes":30})");
         auto s = t.session("NFCPauseTimerBlockingStrategy");
         s.pauseStartTime = tuesdayAt(8, 0);
         // No pause activity is registered, so the end has to come from the profile's 30 minutes
         // added to the pause start: 08:00 gives 08:30, though the clock will read 08:40.
         SharedData::setActiveScheduleSession(s);
       },
       [](CatchUp&) {
         EXPECT_EQ(SharedData::activeScheduleSession()->pauseEndTime, tuesdayAt(8, 30));
         EXPECT_TRUE(blockDropShielded());
       }},
      {"timer", tuesdayAt(10, 0),
       [](CatchUp& t) {
         t.p_.blockingStrategyId = "ShortcutTimerBlockingStrategy";
         t.p_.strategyData = platform::foundation::dataFromString(
             R"({"durationInMinutes":45,"hideStopButton":false})");
         SharedData::setActiveScheduleSession(t.session("ShortcutTimerBlockingStrategy"));
         AppBlockerUtil().activateRestrictions(t.p_);
         // Registered while the clock stands at 08:00, so 45 minutes end at 08:45; the session is
         // completed with that end and not with 10:00.
         DeviceActivityCenterUtil::startStrategyTimerActivity(t.p_);
       },
       [](CatchUp&) {
         EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
         EXPECT_EQ(endOfCompleted(), tuesdayAt(8, 45));
         EXPECT_FALSE(blockDropShielded());
         EXPECT_TRUE(DeviceActivityCenter().activities().empty());
       }},
      {"timer started from Shortcuts, tagged with the profile's own strategy",
       tuesdayAt(8, 0).addingTimeInterval(2 * 86400),
       [](CatchUp& t) {
         t.p_.blockingStrategyId = "NFCBlockingStrategy";
         t.p_.strategyData = platform::foundation::dataFromString(
             R"({"durationInMinutes":15,"hideStopButton":false})");
         // The registered 15-minute timer is what ends this session: the same tag on the ordinary
         // session in OnlyTheSessionsOwnTimerEndsIt ends nothing. Noticed two days late, the end
         // is still 08:15 on Tuesday.
         auto s = t.session("NFCBlockingStrategy");
         s.forceStarted = true;
         SharedData::setActiveScheduleSession(s);
         AppBlockerUtil().activateRestrictions(t.p_);
         DeviceActivityCenterUtil::startStrategyTimerActivity(t.p_);
       },
       [](CatchUp&) {
         EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
         EXPECT_EQ(endOfCompleted(), tuesdayAt(8, 15));
         EXPECT_FALSE(blockDropShielded());
         EXPECT_TRUE(DeviceActivityCenter().activities().empty());
       }},
      {"schedule window", tuesdayAt(20, 0),
       [](CatchUp& t) {
         t.p_.schedule = BlockedProfileSchedule{{Weekday::tuesday}, 8, 0, 17, 0, tuesdayAt(7, 0)};
         // Tagged with the profile's id, as a session started by the schedule is. The window
         // closes at 17:00, so that is the recorded end although the clock will read 20:00.
         SharedData::setActiveScheduleSession(t.session(t.p_.id.uuidString()));
         AppBlockerUtil().activateRestrictions(t.p_);
       },
       [](CatchUp&) {
         EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
         EXPECT_EQ(endOfCompleted(), tuesdayAt(17, 0));
         EXPECT_FALSE(blockDropShielded());
       }},
      {"temporary access", tuesdayAt(8, 30),
       [](CatchUp& t) {
         t.p_.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
         auto s = t.session("NFCSoftUnblockBlockingStrategy");
         s.id = "5A2B3C4D-0000-4000-8000-000000000002";
         SharedData::setActiveScheduleSession(s);
         // The hook runs before the grant is recorded, because it stores the session's allowance
         // state and clears grants left by an earlier session.
         runSessionStartedHook({t.p_.blockingStrategyId, std::nullopt, s.id, t.p_.id, s.startTime});
         SoftUnblockGrant grant{UUID(),          s.id,
                                t.p_.id,         SoftUnblockResource::application(kBlockDrop),
                                tuesdayAt(8, 0), tuesdayAt(8, 10)};
         ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
         SoftUnblockGrantScheduler::schedule(grant);
         // The grant's start let the app through.
         AppBlockerUtil().activateRestrictionsWithGrants(t.p_, {kBlockDrop}, {});
       },
       [](CatchUp&) {
         EXPECT_TRUE(blockDropShielded());
         EXPECT_TRUE(SoftUnblockGrantStore::grantsForSession("5A2B3C4D-0000-4000-8000-000000000002")
                         .empty());
         EXPECT_TRUE(DeviceActivityCenter().activities().empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDeviceDirectory device;
    Clock::set(tuesdayAt(8, 0));
    SetUp();
    c.given(*this);
    // Stored after given has run, because given changes p_; stored earlier, the snapshot would
    // lack the case's strategy data or schedule.
    SharedData::setProfileSnapshots({{p_.id.uuidString(), p_}});
    auto before = SharedData::activeScheduleSession();
    auto restrictions = ManagedSettingsRegistry::dump();
    // Before its end nothing is due.
    Clock::set(tuesdayAt(8, 5));
    // 08:05 lies before the earliest end in the table, the grant's 08:10. A new case must end
    // later than 08:05, or this early run would already find it due.
    EXPECT_FALSE(OverdueStateCatchUp::run());
    EXPECT_EQ(SharedData::activeScheduleSession(), before);
    EXPECT_EQ(ManagedSettingsRegistry::dump(), restrictions);

    Clock::set(c.now);
    EXPECT_TRUE(OverdueStateCatchUp::run());
    c.expected(*this);
    // Twice changes nothing more.
    auto caughtUp = SharedData::activeScheduleSession();
    restrictions = ManagedSettingsRegistry::dump();
    EXPECT_FALSE(OverdueStateCatchUp::run());
    EXPECT_EQ(SharedData::activeScheduleSession(), caughtUp);
    EXPECT_EQ(ManagedSettingsRegistry::dump(), restrictions);
  }
}

// Whether a session has a timer is the registered timer's to say, not the strategy name the
// session carries: timer settings left in the profile by an earlier start end nothing.
TEST_F(CatchUp, OnlyTheSessionsOwnTimerEndsIt) {
  p_.blockingStrategyId = "NFCBlockingStrategy";
  p_.strategyData =
      platform::foundation::dataFromString(R"({"durationInMinutes":15,"hideStopButton":false})");
  SharedData::setProfileSnapshots({{p_.id.uuidString(), p_}});

  // No timer registered: an ordinary session runs on.
  SharedData::setActiveScheduleSession(session("NFCBlockingStrategy"));
  Clock::set(tuesdayAt(8, 0).addingTimeInterval(2 * 86400));
  EXPECT_FALSE(OverdueStateCatchUp::run());
  EXPECT_TRUE(SharedData::activeScheduleSession().has_value());

  // A timer that ended before this session began was another session's.
  Clock::set(tuesdayAt(7, 0));
  // Started at 07:00 for 15 minutes, the timer ends at 07:15, before the session's start at 08:00,
  // so it must not end that session even when the clock reads 12:00.
  DeviceActivityCenterUtil::startStrategyTimerActivity(p_);
  SharedData::setActiveScheduleSession(session("NFCBlockingStrategy"));
  Clock::set(tuesdayAt(12, 0));
  EXPECT_FALSE(OverdueStateCatchUp::run());
  EXPECT_TRUE(SharedData::activeScheduleSession().has_value());
}

// A monitor that reports the timer's end late (the clock jumped two days) records the session
// as long as its timer, not until the moment it was noticed.
TEST_F(CatchUp, ALateTimerEndIsRecordedAtTheTimersEnd) {
  p_.blockingStrategyId = "QRCodeBlockingStrategy";
  p_.strategyData =
      platform::foundation::dataFromString(R"({"durationInMinutes":15,"hideStopButton":false})");
  SharedData::setProfileSnapshots({{p_.id.uuidString(), p_}});
  SharedData::setActiveScheduleSession(session("QRCodeBlockingStrategy"));
  DeviceActivityCenterUtil::startStrategyTimerActivity(p_);
  Clock::set(tuesdayAt(8, 15).addingTimeInterval(2 * 86400));
  // Calls the handler directly, without the catch-up. The timer was registered at 08:00, so its
  // end is 08:15 on Tuesday; taking the clock instead would record a session two days longer.
  StrategyTimerActivity().stop(p_);
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  EXPECT_EQ(endOfCompleted(), tuesdayAt(8, 15));
}

}  // namespace
}  // namespace murvi
