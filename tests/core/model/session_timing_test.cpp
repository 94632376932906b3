/*
 * Checks the times a blocking session works out: its expected end, the seconds to display, when it
 * has expired and how long hard mode locks it. Tests create a session at a chosen clock time,
 * change its profile or its pause and break times, and then ask with explicit moments, so no real
 * time passes. Settings are changed after creation because the answers follow the profile as it
 * stands when asked. The last test covers the countdown arithmetic of SessionTimer by itself, with
 * no store behind it.
 */
#include <gtest/gtest.h>

#include "core/model/blocked_profile_session.h"
#include "core/model/session_timer.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/json_coding.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

class SessionTimingTest : public ModelStoreTest {
 protected:
  BlockedProfileSession::Ptr session(const std::string& strategy, Date startTime,
                                     const std::string& tag = "tag") {
    auto p = addProfile("P", strategy);
    // create() is given no start time: it takes the clock's, so the clock has to be set first.
    foundation::Clock::set(startTime);
    return BlockedProfileSession::create(tag, p, false);
  }
  static foundation::Data timer(std::int64_t minutes) {
    return foundation::encodeToData(StrategyTimerData{minutes, false});
  }
};

TEST_F(SessionTimingTest, ATimerSessionCountsDownAndExpiresAfterItsGrace) {
  auto s = session("NFCTimerBlockingStrategy", at(10));
  s->blockedProfile()->setStrategyData(timer(45));
  EXPECT_EQ(s->expectedEndDate(), at(10, 45));
  EXPECT_DOUBLE_EQ(s->displayTime(at(10, 30)), 900);
  EXPECT_DOUBLE_EQ(s->displayTime(at(10, 45)), 0);
  EXPECT_DOUBLE_EQ(s->displayTime(at(11)), 0);
  // The default grace is 90 seconds, the short one 30, and expiry includes the exact moment: 10:45
  // plus 90 seconds is 10:46:30.
  EXPECT_FALSE(s->hasExpired(at(10, 46, 29)));
  EXPECT_TRUE(s->hasExpired(at(10, 46, 30)));
  EXPECT_FALSE(s->hasExpired(at(10, 45, 29), BlockedProfileSession::kShortExpiryGrace));
  EXPECT_TRUE(s->hasExpired(at(10, 45, 30), BlockedProfileSession::kShortExpiryGrace));
  EXPECT_FALSE(s->shouldEndExpiredSession(at(10, 46)));
  EXPECT_TRUE(s->shouldEndExpiredSession(at(10, 47)));

  // The end is derived again from the start and the present setting, 10:00 plus 60 minutes, not
  // fixed at creation.
  s->blockedProfile()->setStrategyData(timer(60));
  EXPECT_EQ(s->expectedEndDate(), at(11)) << "a changed setting moves the end";
}

TEST_F(SessionTimingTest, TimerSessionsAndTheirLength) {
  struct Case {
    const char* name;
    std::string strategy, tag;
    std::optional<foundation::Data> data;
    bool isTimer;
    std::optional<double> length;
  };
  // Length and timer status are separate answers. Absent settings give no length, while settings
  // that do not decode as timer settings fall back to 900 seconds. A timer strategy in the tag is
  // enough after the profile moved to a manual one, and a pause-timer strategy has a length yet is
  // no timer session.
  const std::vector<Case> cases = {
      {"timer strategy without settings", "QRTimerBlockingStrategy", "t", std::nullopt, true,
       std::nullopt},
      {"undecodable settings", "QRTimerBlockingStrategy", "t", foundation::Data{'x'}, true, 900},
      {"pause settings", "NFCTimerBlockingStrategy", "t",
       foundation::encodeToData(StrategyPauseTimerData{20}), true, 900},
      {"timer tag, profile switched", "ManualBlockingStrategy", "ShortcutTimerBlockingStrategy",
       timer(30), true, 1800},
      {"pause-timer strategy", "NFCPauseTimerBlockingStrategy", "t", timer(30), false, 1800},
      {"manual", "ManualBlockingStrategy", "ManualBlockingStrategy", std::nullopt, false,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = session(c.strategy, at(10), c.tag);
    s->blockedProfile()->setStrategyData(c.data);
    EXPECT_EQ(s->isTimerSession(), c.isTimer);
    EXPECT_EQ(s->timerDurationInSeconds(), c.length);
    // An end needs both a timer session and a length, so the pause-timer row expects none in spite
    // of its 1800 seconds.
    auto end = c.isTimer && c.length ? std::optional<Date>(at(10).addingTimeInterval(*c.length))
                                     : std::nullopt;
    EXPECT_EQ(s->expectedEndDate(), end);
    if (!end) {
      EXPECT_FALSE(s->hasExpired(at(23)));
      EXPECT_DOUBLE_EQ(s->displayTime(at(10, 5)), 300) << "counts up";
    }
  }
  auto nullId = session("ManualBlockingStrategy", at(10));
  nullId->blockedProfile()->setBlockingStrategyId(std::nullopt);
  EXPECT_FALSE(nullId->isTimerSession());
}

TEST_F(SessionTimingTest, HardModeUnlockIsClampedAndNeverAppliesToTimers) {
  struct Case {
    std::string strategy;
    bool enabled;
    std::int64_t minutes;
    std::optional<Date> unlock;
  };
  // Durations are held between 30 and 720 minutes: 10 becomes 30, giving 10:30, and 1000 becomes
  // 720, giving 22:00, while 60 passes unchanged.
  const std::vector<Case> cases = {
      {"ManualBlockingStrategy", true, 10, at(10, 30)},
      {"ManualBlockingStrategy", true, 60, at(11)},
      {"ManualBlockingStrategy", true, 1000, at(22)},
      {"ManualBlockingStrategy", false, 60, std::nullopt},
      {"NFCTimerBlockingStrategy", true, 60, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strategy + " " + std::to_string(c.minutes));
    auto s = session(c.strategy, at(10));
    s->blockedProfile()->setEnableHardMode(c.enabled);
    s->blockedProfile()->setHardModeDurationInMinutes(c.minutes);
    EXPECT_EQ(s->hardModeUnlockDate(), c.unlock);
    EXPECT_EQ(s->isHardModeLocked(at(10, 29)), c.unlock.has_value());
  }
}

TEST_F(SessionTimingTest, HardModeLockHoldsOnlyWhileRunningAndForPauseStrategiesOnlyInAPause) {
  auto manual = session("ManualBlockingStrategy", at(10));
  manual->blockedProfile()->setEnableHardMode(true);
  EXPECT_TRUE(manual->isHardModeLocked(at(10, 10)));
  EXPECT_FALSE(manual->isHardModeLocked(at(10, 30)));
  // 10:21 is still inside the thirty minutes tested above, so the recorded end alone opens the
  // lock.
  manual->setEndTime(at(10, 20));
  EXPECT_FALSE(manual->isHardModeLocked(at(10, 21))) << "an ended session is never locked";

  auto paused = session("QRPauseTimerBlockingStrategy", at(10));
  paused->blockedProfile()->setEnableHardMode(true);
  EXPECT_FALSE(paused->isHardModeLocked(at(10, 10)));
  // The pause has a start and no end, so it is running; the same moment, 10:10, is now locked.
  paused->setPauseStartTime(at(10, 5));
  EXPECT_TRUE(paused->isHardModeLocked(at(10, 10)));
}

TEST_F(SessionTimingTest, AnExpiredSessionUnderHardModeEndsOnlyOnceItsOwnEndHasPassed) {
  // A break ran out while hard mode still locks: the session itself has not ended.
  auto s = session("ManualBlockingStrategy", at(10));
  auto p = s->blockedProfile();
  p->setEnableHardMode(true);
  p->setHardModeDurationInMinutes(120);
  p->setEnableBreaks(true);
  // The break gets 15 minutes by default and then the 90 seconds of grace, so at 10:20 it has run
  // out, while the lock holds until 12:00.
  s->setBreakStartTime(at(10));
  EXPECT_TRUE(s->hasExpired(at(10, 20)));
  EXPECT_FALSE(s->shouldEndExpiredSession(at(10, 20))) << "no expected end: keep it";
  EXPECT_TRUE(s->shouldEndExpiredSession(at(12))) << "hard mode over";
  s->setEndTime(at(10, 10));
  EXPECT_TRUE(s->shouldEndExpiredSession(at(10, 20))) << "already ended";
}

TEST_F(SessionTimingTest, ScheduleSessionsEndWithTheirWindow) {
  struct Case {
    const char* name;
    int startHour, endHour;
    Date started;
    std::optional<Date> end;
  };
  // The end is the next time the window closes after the start: from 23:00 that is 06:00 a day
  // later, from 02:00 it is 06:00 the same day.
  const std::vector<Case> cases = {
      {"overnight entered before midnight", 22, 6, at(23), at(6, 0, 0, 1)},
      {"overnight entered after midnight", 22, 6, at(2), at(6)},
      {"day window", 9, 17, at(9), at(17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = addProfile("S");
    BlockedProfileSchedule schedule;
    schedule.days = {Weekday::monday};
    schedule.startHour = c.startHour;
    schedule.endHour = c.endHour;
    p->setSchedule(schedule);
    foundation::Clock::set(c.started);
    // The profile's own id as the tag, together with at least one scheduled day, marks a schedule
    // session.
    auto s = BlockedProfileSession::create(p->id().uuidString(), p, true);
    EXPECT_TRUE(s->isScheduleSession());
    EXPECT_EQ(s->expectedEndDate(), c.end);

    auto other = BlockedProfileSession::create("ManualBlockingStrategy", p, true);
    EXPECT_FALSE(other->isScheduleSession()) << "another tag is no schedule session";
    schedule.days.clear();
    p->setSchedule(schedule);
    EXPECT_FALSE(s->isScheduleSession()) << "no days, no schedule session";
  }
}

TEST_F(SessionTimingTest, ARunningPauseOrBreakDecidesTheCountdown) {
  auto pausing = session("NFCPauseTimerBlockingStrategy", at(12));
  pausing->setPauseStartTime(at(12));
  EXPECT_EQ(pausing->pauseOrBreakEndDate(), at(12, 15)) << "no settings: 15 minutes";
  pausing->blockedProfile()->setStrategyData(foundation::encodeToData(StrategyPauseTimerData{20}));
  EXPECT_EQ(pausing->pauseOrBreakEndDate(), at(12, 20));
  EXPECT_DOUBLE_EQ(pausing->displayTime(at(12, 5)), 900);
  pausing->setPauseEndTime(at(12, 3));
  EXPECT_EQ(pausing->pauseOrBreakEndDate(), std::nullopt);

  struct Case {
    double used;
    Date end;
  };
  // Repeated breaks share an allowance of 900 seconds: 600 used leaves 300, hence 14:05, and 1000
  // used leaves nothing, so the break ends as it starts and not before.
  for (auto c : {Case{600, at(14, 5)}, Case{1000, at(14)}}) {
    auto s = session("ManualBlockingStrategy", at(13));
    auto p = s->blockedProfile();
    p->setEnableBreaks(true);
    p->setAllowMultipleBreaks(true);
    s->setUsedBreakDurationInSeconds(c.used);
    s->setBreakStartTime(at(14));
    EXPECT_EQ(s->pauseOrBreakEndDate(), c.end);
  }
}

TEST_F(SessionTimingTest, ASingleBreakIsLeftOutOfTheCountUp) {
  auto s = session("ManualBlockingStrategy", at(10));
  s->blockedProfile()->setEnableBreaks(true);
  s->setBreakStartTime(at(10, 10));
  EXPECT_DOUBLE_EQ(s->displayTime(at(10, 12)), 780) << "during the break: to its end at 10:25";
  s->setBreakEndTime(at(10, 20));
  // Thirty minutes since the start less the ten of the finished break make 1200 seconds.
  EXPECT_DOUBLE_EQ(s->displayTime(at(10, 30)), 1200);
  EXPECT_DOUBLE_EQ(s->displayTime(at(10, 30), 42), 42) << "the controller's elapsed time wins";

  // With its end cleared the break looks as if it were running since 10:10, but with breaks
  // switched off it is ignored.
  s->blockedProfile()->setEnableBreaks(false);
  s->setBreakEndTime(std::nullopt);
  EXPECT_FALSE(s->hasExpired(at(23))) << "a break that does not count has no end";
}

TEST(SessionTimer, CountsDownWithinThePeriodAndUpFromTheStart) {
  const SessionTimer open{at(10), std::nullopt};
  const SessionTimer bounded{at(10), at(11)};
  EXPECT_DOUBLE_EQ(open.seconds(at(10, 5)), 300);
  EXPECT_DOUBLE_EQ(open.seconds(at(9)), 0);
  // Before the start the answer is held to the period's 60 minutes; without an end the same moment
  // gives 0.
  EXPECT_DOUBLE_EQ(bounded.seconds(at(9)), 3600) << "never more than the whole period";
  EXPECT_DOUBLE_EQ(bounded.seconds(at(10, 30)), 1800);
  EXPECT_DOUBLE_EQ(bounded.seconds(at(12)), 0);
  EXPECT_EQ(open, (SessionTimer{at(10), std::nullopt}));
  EXPECT_NE(open, bounded);

  EXPECT_EQ(open.nextWholeMinute(at(10, 3, 20)), at(10, 4));
  EXPECT_EQ(bounded.nextWholeMinute(at(10, 58, 30)), at(10, 59));
  EXPECT_EQ(bounded.nextWholeMinute(at(11)), std::nullopt);
  EXPECT_EQ(open.countdownRange(), std::nullopt);
  EXPECT_EQ(bounded.countdownRange(), (SessionTimer::Range{at(10), at(11)}));
  // An end before the start is pulled up to it, giving an empty range and not a reversed one.
  EXPECT_EQ((SessionTimer{at(10), at(9)}).countdownRange(), (SessionTimer::Range{at(10), at(10)}));
}

}  // namespace
}  // namespace murvi::testing
