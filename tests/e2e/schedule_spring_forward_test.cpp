// Schedules across the nights the clocks go forward. The device clock drives the phone in
// quarters of an hour: the real monitor program starts and ends each window at the interval
// boundaries the device reports, and the shield is read from the device's managed settings after
// every step.
// - Berlin, daily 02:00-03:00, 31 March 2024: 02:00 becomes 03:00, the window does not exist.
// - Nuuk, Saturdays 23:30-01:00, 30 March 2024: 23:00 becomes 00:00, the window runs from
//   Sunday 00:00 and is still Saturday's.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/enforcement/device_activity_center_util.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "device/device_driver.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/screentime/managed_settings_registry.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using foundation::Date;
using murvi::test::utc;

const screentime::ApplicationToken kBlockedAtNight =
    screentime::ApplicationToken::forIdentifier("com.example.chatterbox");

// A phone in `zone` whose clock stands at `frozenAt`, with the product's programs.
class PhoneAcrossSpringForward : public ::testing::Test {
 protected:
  PhoneAcrossSpringForward(const char* zone, Date frozenAt)
      : zone_(zone), phone_(options(frozenAt)) {}
  ~PhoneAcrossSpringForward() override { foundation::RunLoop::main().reset(); }

  static device::DeviceDriver::Options options(Date frozenAt) {
    device::DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    o.frozenAt = frozenAt;
    return o;
  }

  // A profile blocking one app on `schedule`, saved as the app saves it: in the store, as the
  // extensions' snapshot, and as the device's daily interval.
  void addScheduledProfile(const BlockedProfileSchedule& schedule) {
    BlockedProfiles::Parameters in;
    in.name = "Night";
    in.blockingStrategyId = "ManualBlockingStrategy";
    in.selectedActivity.applicationTokens = {kBlockedAtNight};
    in.schedule = schedule;
    auto profile = BlockedProfiles::create(in);
    store_->mainContext().insert(profile);
    store_->mainContext().save();
    BlockedProfiles::updateSnapshot(*profile);
    DeviceActivityCenterUtil::registerScheduleTimerActivity(
        DeviceActivityCenterUtil::Profile(*profile));
  }

  // Steps the clock a quarter of an hour at a time until `until`, the device reporting every
  // boundary it passes; returns the moments, after each step, at which the app was shielded.
  std::vector<Date> shieldedUntil(Date until) {
    std::vector<Date> shielded;
    while (foundation::Clock::now() < until) {
      for (const auto& delivery : phone_.advance(kStep).activities) {
        if (delivery.exitStatus != 0) ADD_FAILURE() << delivery.callback << ": " << delivery.output;
      }
      if (screentime::ManagedSettingsRegistry::isApplicationShielded(kBlockedAtNight, std::nullopt))
        shielded.push_back(foundation::Clock::now());
    }
    return shielded;
  }

  static constexpr double kStep = 15 * 60;

  foundation::ScopedEnvironmentTimeZone zone_;
  device::DeviceDriver phone_;
  std::unique_ptr<platform::data::ModelContainer> store_ = openModelContainer();
};

class ScheduleAcrossSpringForward : public PhoneAcrossSpringForward {
 protected:
  // Saturday 20:00 in Berlin.
  ScheduleAcrossSpringForward() : PhoneAcrossSpringForward("Europe/Berlin", utc(2024, 3, 30, 19)) {}
};

class ScheduleStartPushedPastMidnight : public PhoneAcrossSpringForward {
 protected:
  // Saturday 20:00 in Nuuk.
  ScheduleStartPushedPastMidnight()
      : PhoneAcrossSpringForward("America/Nuuk", utc(2024, 3, 30, 22)) {}
};

TEST_F(ScheduleAcrossSpringForward,
       RestrictionsHoldOnlyForTheHourThatExistsAndTheSessionIsTheProfilesWindow) {
  const BlockedProfileSchedule schedule{
      {kAllWeekdays.begin(), kAllWeekdays.end()}, 2, 0, 3, 0, utc(2024, 3, 29)};
  addScheduledProfile(schedule);
  const foundation::Calendar berlin = foundation::Calendar::current();
  ASSERT_EQ(berlin.timeZone().identifier(), "Europe/Berlin");

  // From Saturday 20:00 to Monday 06:00, Berlin time.
  double shieldedInSpringNight = 0, shieldedInNextNight = 0;
  for (Date at : shieldedUntil(utc(2024, 4, 1, 4))) {
    (at < utc(2024, 3, 31, 22) ? shieldedInSpringNight : shieldedInNextNight) += kStep;
  }
  // 02:00-03:00 does not exist on 31 March: nothing is restricted that night.
  EXPECT_EQ(shieldedInSpringNight, 0);
  // On 1 April the hour exists and is restricted, no more.
  EXPECT_EQ(shieldedInNextNight, 3600);

  // One session, recorded by the monitor, exactly the profile's own window.
  const auto sessions = SharedData::completedScheduleSessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].startTime, utc(2024, 4, 1, 0));
  EXPECT_EQ(sessions[0].endTime, utc(2024, 4, 1, 1));
  EXPECT_EQ(schedule.intervalEndDate(sessions[0].startTime, berlin), sessions[0].endTime);
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
}

TEST_F(ScheduleStartPushedPastMidnight, SaturdaysWindowRunsFromSundayMidnightForTheHourThatExists) {
  addScheduledProfile(BlockedProfileSchedule{{Weekday::saturday}, 23, 30, 1, 0, utc(2024, 3, 29)});
  ASSERT_EQ(foundation::Calendar::current().timeZone().identifier(), "America/Nuuk");

  // From Saturday 20:00 to Monday 03:00, Nuuk time: Sunday 00:00 to 01:00 (UTC-1) is shielded,
  // Sunday's 23:30 is no window of a Saturday schedule.
  EXPECT_EQ(shieldedUntil(utc(2024, 4, 1, 4)),
            (std::vector<Date>{utc(2024, 3, 31, 1), utc(2024, 3, 31, 1, 15),
                               utc(2024, 3, 31, 1, 30), utc(2024, 3, 31, 1, 45)}));

  const auto sessions = SharedData::completedScheduleSessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].startTime, utc(2024, 3, 31, 1));
  EXPECT_EQ(sessions[0].endTime, utc(2024, 3, 31, 2));
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
}

}  // namespace
}  // namespace murvi
