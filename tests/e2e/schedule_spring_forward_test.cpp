// A daily 02:00-03:00 schedule on a phone in Berlin across the night the clocks go forward
// (31 March 2024, 02:00 becomes 03:00). The device clock drives the phone through two nights:
// the real monitor program starts and ends the window at the interval boundaries the device
// reports, and the shield is read from the device's managed settings after every step.

#include <gtest/gtest.h>

#include <memory>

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

class ScheduleAcrossSpringForward : public ::testing::Test {
 protected:
  foundation::ScopedEnvironmentTimeZone zone_{"Europe/Berlin"};
  device::DeviceDriver phone_{options()};
  std::unique_ptr<platform::data::ModelContainer> store_ = openModelContainer();

  static device::DeviceDriver::Options options() {
    device::DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    o.frozenAt = utc(2024, 3, 30, 19);  // Saturday 20:00 in Berlin
    return o;
  }

  ~ScheduleAcrossSpringForward() override { foundation::RunLoop::main().reset(); }

  // A profile blocking one app every day from 02:00 to 03:00, saved as the app saves it: in the
  // store, as the extensions' snapshot, and as the device's daily interval.
  BlockedProfileSchedule addNightlyProfile() {
    BlockedProfiles::Parameters in;
    in.name = "Night";
    in.blockingStrategyId = "ManualBlockingStrategy";
    in.selectedActivity.applicationTokens = {kBlockedAtNight};
    in.schedule = BlockedProfileSchedule{
        {kAllWeekdays.begin(), kAllWeekdays.end()}, 2, 0, 3, 0, utc(2024, 3, 29)};
    auto profile = BlockedProfiles::create(in);
    store_->mainContext().insert(profile);
    store_->mainContext().save();
    BlockedProfiles::updateSnapshot(*profile);
    DeviceActivityCenterUtil::registerScheduleTimerActivity(
        DeviceActivityCenterUtil::Profile(*profile));
    return *in.schedule;
  }
};

TEST_F(ScheduleAcrossSpringForward,
       RestrictionsHoldOnlyForTheHourThatExistsAndTheSessionIsTheProfilesWindow) {
  const auto schedule = addNightlyProfile();
  const foundation::Calendar berlin = foundation::Calendar::current();
  ASSERT_EQ(berlin.timeZone().identifier(), "Europe/Berlin");

  // Every quarter of an hour from Saturday 20:00 to Monday 06:00, Berlin time.
  constexpr double kStep = 15 * 60;
  double shieldedInSpringNight = 0, shieldedInNextNight = 0;
  int failedDeliveries = 0;
  while (foundation::Clock::now() < utc(2024, 4, 1, 4)) {
    for (const auto& delivery : phone_.advance(kStep).activities) {
      if (delivery.exitStatus != 0) {
        ++failedDeliveries;
        ADD_FAILURE() << delivery.callback << ": " << delivery.output;
      }
    }
    if (!screentime::ManagedSettingsRegistry::isApplicationShielded(kBlockedAtNight, std::nullopt))
      continue;
    (foundation::Clock::now() < utc(2024, 3, 31, 22) ? shieldedInSpringNight
                                                     : shieldedInNextNight) += kStep;
  }
  EXPECT_EQ(failedDeliveries, 0);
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

}  // namespace
}  // namespace murvi
