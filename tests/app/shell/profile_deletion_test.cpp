// Deleting a profile through the program's model hooks: the running session of the deleted
// profile goes as a stop would take it, and nothing of another profile is touched.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/shell/murvi_app.h"
#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;

// Works on a temporary device with the real model hooks connected. Members are destroyed in
// reverse order, so the container goes before the clock and the device directory it was opened
// under.
class ProfileDeletionTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  // With the time held still, the schedule and the intervals don't depend on when the test runs.
  foundation::ScopedFrozenClock clock{foundation::Date(757850400)};
  std::unique_ptr<platform::data::ModelContainer> container;
  StrategyManager& strategy = StrategyManager::shared();

  void SetUp() override {
    foundation::RunLoop::main().reset();
    container = openModelContainer();
    // The hooks are tied to this container, so they are connected anew for each test, before a
    // profile is added or deleted.
    MurviApp::connectModelHooks(*container);
  }
  void TearDown() override {
    // The strategy manager is shared by the whole process, so a session left running, as in the
    // second test, would leak into the next one. It has to stop here, while the container behind
    // context() still exists.
    if (strategy.isBlocking()) strategy.stopBlocking(context());
    foundation::RunLoop::main().reset();
  }
  platform::data::ModelContext& context() { return container->mainContext(); }

  BlockedProfiles::Ptr addProfile(const std::string& name, const std::string& app) {
    return test::addProfile(context(), name, [&](auto& in) {
      in.askForStartSettings = true;
      in.selectedActivity.applicationTokens = {screentime::ApplicationToken::forIdentifier(app)};
      // The schedule, Monday from 18:00 to 22:00, is what scheduleTimerActivity registers for the
      // profile.
      in.schedule = BlockedProfileSchedule{{Weekday::monday}, 18, 0, 22, 0};
    });
  }
  // The session's timer, break and pause intervals, and the profile's daily schedule.
  static void registerIntervals(const BlockedProfiles& profile) {
    DeviceActivityCenterUtil::scheduleTimerActivity(profile);
    DeviceActivityCenterUtil::startStrategyTimerActivity(profile);
    DeviceActivityCenterUtil::startBreakTimerActivity(profile, 600);
    DeviceActivityCenterUtil::startPauseTimerActivity(profile);
  }
  // Reads the same named store that the app blocker uses. It tells whether application
  // restrictions are set at all, not which profile set them.
  static bool shielded() {
    screentime::ManagedSettingsStore store({AppBlockerUtil::kStoreName});
    return store.shield.applications.get().has_value();
  }
  static std::vector<std::string> monitored() {
    std::vector<std::string> names;
    for (auto& n : screentime::DeviceActivityCenter().activities()) names.push_back(n.rawValue);
    // Sorted so that two lists can be compared whole, whatever order the center reports its
    // activities in.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ProfileDeletionTest, DeletingTheRunningProfileLiftsItsRestrictionsAndStopsItsIntervals) {
  auto running = addProfile("Deep Work", "com.example.social");
  auto other = addProfile("Evening", "com.example.games");
  // Gives the other profile an interval of its own, so the test can tell removing the deleted
  // profile's intervals from clearing everything.
  DeviceActivityCenterUtil::scheduleTimerActivity(*other);
  strategy.startBlocking(context(), running);
  registerIntervals(*running);
  ASSERT_TRUE(strategy.isBlocking());
  ASSERT_TRUE(shielded());

  BlockedProfiles::deleteProfile(running, context(), nullptr);
  context().save();

  EXPECT_FALSE(shielded());
  // A daily schedule is monitored under the plain UUID text of its profile. Of the intervals
  // registered above, the four of the deleted profile must be gone and this single name left.
  EXPECT_EQ(monitored(), std::vector<std::string>{other->id().uuidString()});
  EXPECT_FALSE(strategy.isBlocking());
  EXPECT_FALSE(strategy.timer.get());
  EXPECT_TRUE(BlockedProfileSession::mostRecentActiveSession(context()) == nullptr);
}

TEST_F(ProfileDeletionTest, DeletingAnIdleProfileLeavesAnotherProfilesSessionInForce) {
  auto running = addProfile("Deep Work", "com.example.social");
  auto idle = addProfile("Evening", "com.example.games");
  strategy.startBlocking(context(), running);
  registerIntervals(*running);
  // Taken after the running profile's intervals are registered. Comparing the full list later
  // catches an interval that was lost as well as one that was added.
  auto before = monitored();

  BlockedProfiles::deleteProfile(idle, context(), nullptr);
  context().save();

  EXPECT_TRUE(shielded());
  EXPECT_EQ(monitored(), before);
  EXPECT_TRUE(strategy.isBlocking());
}

}  // namespace
}  // namespace murvi
