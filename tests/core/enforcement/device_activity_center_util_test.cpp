/*
 * Registers timers, pauses, breaks, daily schedules and grants, then reads back from the activity
 * center what was stored. The clock is frozen, so each expected end is an exact wall-clock time in
 * Berlin. One-shot intervals start at midnight and carry full dates, while daily schedules carry
 * just hours and minutes. Activities are found again by name, which is built from the profile's
 * id, so registering twice replaces and stopping can pick out one kind.
 */
#include "core/enforcement/device_activity_center_util.h"

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "tests/support/device_fixture.h"
#include "tests/support/local_date.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

using platform::foundation::Calendar;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::DateComponents;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityCenter;
using platform::screentime::DeviceActivityName;
using platform::screentime::DeviceActivitySchedule;

using test::localDate;

DateComponents full(int year, int month, int day, int hour, int minute, int second) {
  return test::wallTime(year, month, day, hour, minute, second);
}

// Leaves the date and seconds unset. That is how a daily time differs from the result of full(),
// and comparing the two would fail even for the same hour and minute.
DateComponents hm(int hour, int minute) {
  DateComponents c;
  c.hour = hour, c.minute = minute;
  return c;
}

std::optional<platform::foundation::Data> data(const char* json) {
  return platform::foundation::dataFromString(json);
}

// What a call prints on the console.
template <class F>
std::string printed(F&& body) {
  // Captures cannot be nested, and the body must not throw, or the capture would be left running
  // for the tests that follow.
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

// Tuesday 5 March 2024, 10:00 in Berlin.
class IntervalRegistration : public DeviceFixture {
 protected:
  IntervalRegistration() : DeviceFixture(test::utc(2024, 3, 5, 9, 0), "Europe/Berlin") {}
  UUID id_;
  DeviceActivityCenter center_;
};

// The interval begins at the midnight before now, not at now, so a short duration still makes a
// long interval: 30 minutes requested at 10:00 are registered as 00:00 to 10:30.
TEST_F(IntervalRegistration, OneShotIntervalsRunFromMidnightToTheEndAsFullDates) {
  struct Case {
    Date now;
    double seconds;
    DateComponents end;
  };
  // A fraction of a second is rounded up, so 0.2 seconds after 10:00:00 ends at 10:00:01 and not
  // at the moment it starts. Two hours from 23:00 on 31 December carry the day, month and year
  // over.
  const std::vector<Case> cases = {
      {localDate(2024, 3, 5, 10, 0), 30 * 60, full(2024, 3, 5, 10, 30, 0)},
      // Past midnight the end falls on the next day instead of being cut at 23:59:59.
      {localDate(2024, 3, 5, 23, 50), 30 * 60, full(2024, 3, 6, 0, 20, 0)},
      {localDate(2024, 3, 5, 10, 0), 0.2, full(2024, 3, 5, 10, 0, 1)},
      {localDate(2024, 12, 31, 23, 0), 2 * 3600, full(2025, 1, 1, 1, 0, 0)},
  };
  for (const auto& c : cases) {
    // The call takes only a duration and reads the current time from the clock, so the clock has
    // to be set first.
    Clock::set(c.now);
    auto [start, end] = DeviceActivityCenterUtil::timerIntervalComponents(c.seconds);
    auto day = Calendar::current().dateComponents(c.now);
    // The start stays on the day of now, even when the end falls on the next one.
    EXPECT_EQ(start, full(*day.year, *day.month, *day.day, 0, 0, 0));
    EXPECT_EQ(end, c.end);
  }
}

// Timers and pauses treat missing settings differently: a timer without any registers nothing,
// while a pause falls back to 15 minutes. Settings that are present but unreadable give 15 minutes
// to both.
TEST_F(IntervalRegistration, DurationsComeFromTheSettingsWithFallbacks) {
  struct Case {
    const char* name;
    std::function<void(const DeviceActivityCenterUtil::Profile&)> start;
    DeviceActivityName (*nameOf)(const UUID&);
    std::optional<platform::foundation::Data> settings;
    std::optional<DateComponents> end;  // none: nothing registered
  };
  // The second case shows that a record is read as a whole. Because hideStopButton is missing, the
  // 45 is not used either, and the timer ends at 10:15 instead of 10:45.
  const std::vector<Case> cases = {
      {"timer of 45 minutes", DeviceActivityCenterUtil::startStrategyTimerActivity,
       DeviceActivityCenterUtil::strategyTimerActivityName,
       data(R"({"durationInMinutes":45,"hideStopButton":true})"), full(2024, 3, 5, 10, 45, 0)},
      {"timer settings without hideStopButton",
       DeviceActivityCenterUtil::startStrategyTimerActivity,
       DeviceActivityCenterUtil::strategyTimerActivityName, data(R"({"durationInMinutes":45})"),
       full(2024, 3, 5, 10, 15, 0)},
      {"timer without settings", DeviceActivityCenterUtil::startStrategyTimerActivity,
       DeviceActivityCenterUtil::strategyTimerActivityName, std::nullopt, std::nullopt},
      {"pause of 5 minutes", DeviceActivityCenterUtil::startPauseTimerActivity,
       DeviceActivityCenterUtil::pauseActivityName, data(R"({"pauseDurationInMinutes":5})"),
       full(2024, 3, 5, 10, 5, 0)},
      {"pause without settings", DeviceActivityCenterUtil::startPauseTimerActivity,
       DeviceActivityCenterUtil::pauseActivityName, std::nullopt, full(2024, 3, 5, 10, 15, 0)},
      {"pause with unreadable settings", DeviceActivityCenterUtil::startPauseTimerActivity,
       DeviceActivityCenterUtil::pauseActivityName, data("[]"), full(2024, 3, 5, 10, 15, 0)},
  };
  for (const auto& c : cases) {
    // All cases share one profile id, so an interval left by the case before could be mistaken for
    // the result of this one.
    center_.stopMonitoring();
    c.start(DeviceActivityCenterUtil::Profile(id_, c.settings, std::nullopt));
    auto schedule = center_.schedule(c.nameOf(id_));
    if (!c.end) {
      EXPECT_TRUE(center_.activities().empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(schedule) << c.name;
    EXPECT_FALSE(schedule->repeats) << c.name;
    EXPECT_EQ(schedule->intervalEnd, *c.end) << c.name;
  }
  // The prefix keeps a timer and a pause of the same profile apart, since both names end in the
  // same id.
  EXPECT_EQ(DeviceActivityCenterUtil::strategyTimerActivityName(id_).rawValue,
            "StrategyTimerActivity:" + id_.uuidString());
  EXPECT_EQ(DeviceActivityCenterUtil::pauseActivityName(id_).rawValue,
            "PauseScheduleActivity:" + id_.uuidString());
}

TEST_F(IntervalRegistration, SchedulesRegisterDailyOrAreRemoved) {
  // The end is earlier in the day than the start, so this schedule runs over midnight.
  BlockedProfileSchedule nightly{{Weekday::monday, Weekday::friday}, 22, 0, 6, 0, Clock::now()};
  auto out = printed([&] {
    DeviceActivityCenterUtil::scheduleTimerActivity({id_, std::nullopt, nightly});
  });
  EXPECT_EQ(
      out,
      "Scheduled restrictions from hour: 22 minute: 0 isLeapMonth: false  to hour: 6 minute: 0 "
      "isLeapMonth: false  daily\n");
  // A schedule is registered under the bare profile id, without the prefix that timers and pauses
  // have.
  EXPECT_EQ(center_.activities(), std::vector{DeviceActivityName(id_.uuidString())});
  // The interval repeats every day, and the chosen Monday and Friday do not appear in it.
  EXPECT_EQ(center_.schedule(DeviceActivityName(id_.uuidString())),
            (DeviceActivitySchedule{hm(22, 0), hm(6, 0), true, {}}));
  EXPECT_EQ(DeviceActivityCenterUtil::getActiveScheduleTimerActivity({id_, std::nullopt, nightly}),
            DeviceActivityName(id_.uuidString()));

  // A profile without a schedule leaves the interval alone; one without days removes it.
  DeviceActivityCenterUtil::scheduleTimerActivity({id_, std::nullopt, std::nullopt});
  EXPECT_EQ(center_.activities().size(), 1u);
  nightly.days.clear();
  DeviceActivityCenterUtil::scheduleTimerActivity({id_, std::nullopt, nightly});
  EXPECT_TRUE(center_.activities().empty());
  EXPECT_EQ(printed([] { DeviceActivityCenterUtil::stopActivities({}); }),
            "No activities to stop\n");
}

TEST_F(IntervalRegistration, ASecondBreakReplacesTheFirstAndARefusalIsThrown) {
  // The first break would end at 10:10. The second starts a minute later and ends at 10:11, and as
  // both use the same name only one activity remains.
  DeviceActivityCenterUtil::startBreakTimerActivity({id_, std::nullopt, std::nullopt}, 600);
  Clock::advance(60);
  DeviceActivityCenterUtil::startBreakTimerActivity({id_, std::nullopt, std::nullopt}, 600);
  EXPECT_EQ(center_.activities(), std::vector{DeviceActivityCenterUtil::breakActivityName(id_)});
  EXPECT_EQ(center_.schedule(DeviceActivityCenterUtil::breakActivityName(id_))->intervalEnd,
            full(2024, 3, 5, 10, 11, 0));

  // Five minutes after midnight, a five-minute break makes a ten-minute interval: refused.
  Clock::set(localDate(2024, 3, 6, 0, 5));
  EXPECT_THROW(
      DeviceActivityCenterUtil::startBreakTimerActivity({id_, std::nullopt, std::nullopt}, 300),
      DeviceActivityCenter::MonitoringError);
  // The refused break leaves nothing behind, and the earlier break under the same name is gone as
  // well.
  EXPECT_TRUE(center_.activities().empty());
}

TEST_F(IntervalRegistration, GrantIntervalsStopBySessionAndLeaveOthers) {
  // Builds a grant for this profile that expires the given number of minutes after the frozen
  // time; fractions are allowed.
  auto grant = [&](const std::string& session, double minutes) {
    SoftUnblockGrant g;
    g.profileId = id_;
    g.sessionId = session;
    g.createdAt = Clock::now();
    g.expiresAt = Clock::now().addingTimeInterval(minutes * 60);
    return g;
  };
  auto a = grant("A", 15), b = grant("B", 0.5);
  SoftUnblockGrantScheduler::schedule(a);
  SoftUnblockGrantScheduler::schedule(b);
  // Has the grant prefix but no readable session behind it, to show which kind of stop removes
  // such an entry.
  center_.startMonitoring(DeviceActivityName("SoftUnblockGrantTimerActivity:garbage"),
                          {hm(9, 0), hm(17, 0), true, {}});
  DeviceActivityCenterUtil::startBreakTimerActivity({id_, std::nullopt, std::nullopt}, 600);
  EXPECT_EQ(center_.schedule(SoftUnblockGrantScheduler::activityName(a))->intervalEnd,
            full(2024, 3, 5, 10, 15, 0));
  // Grant B expires at 10:00:30 and is registered to end at 10:01:00: grants are rounded up to the
  // full minute, where the timers above go up to the full second.
  EXPECT_EQ(center_.schedule(SoftUnblockGrantScheduler::activityName(b))->intervalEnd,
            full(2024, 3, 5, 10, 1, 0));

  // Of the four activities only A's goes. B belongs to another session, the garbage name cannot be
  // matched to A, and the break is not a grant.
  SoftUnblockGrantScheduler::stopGrantActivities(std::string("A"));
  EXPECT_EQ(center_.activities().size(), 3u);
  // Without a session every activity with the grant prefix is stopped, the unreadable one
  // included, and the break stays.
  SoftUnblockGrantScheduler::stopGrantActivities();
  EXPECT_EQ(center_.activities(), std::vector{DeviceActivityCenterUtil::breakActivityName(id_)});
}

}  // namespace
}  // namespace murvi
