// A whole session on a temporary device: the controller, its strategies and the Live Activity
// manager as the main program wires them, checked only through what the device keeps (the
// managed-settings store, the app group, the data store, the interval registry, the
// notification and background-task records, the Live Activity record).

#include <gtest/gtest.h>

#include "app/shell/live_activity_manager.h"
#include "core/enforcement/app_blocker_util.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "core/strategies/strategy_manager.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/device_activity_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "tests/support/device_fixture.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
namespace un = platform::notifications;
using foundation::Date;

// Drives a manual blocking session through start, break and stop, then separately imports sessions
// that were recorded while no manager existed. The clock stands still unless a test advances it,
// so expected dates are this constant plus or minus whole seconds. In the first test the main run
// loop is drained after each manager call, before the device's stores are read. Session rows are
// read through a second container, so a change that was never saved does not count as stored. The
// constant counts from 2001-01-01: 8771 days and 36000 seconds.
constexpr double kSessionNow = 757850400;  // 2025-01-06 10:00 UTC

class SessionEndToEndTest : public DeviceFixture {
 protected:
  SessionEndToEndTest() : DeviceFixture(Date(kSessionNow), "UTC") {
    // The answer has to be in place before a session asks for permission, because the first test
    // counts the notification requests that are pending.
    un::NotificationSystem::setPromptAnswer(true);
  }

  // Opens the store under the name the blocker uses, since another name would show other settings.
  // It tells only whether an application shield is set, not which applications it holds.
  static bool shielded() {
    screentime::ManagedSettingsStore store({AppBlockerUtil::kStoreName});
    return store.shield.applications.get().has_value();
  }
  // Returns the raw names of what the registry holds at this moment, so comparing the whole vector
  // also catches an activity that was left behind.
  static std::vector<std::string> monitored() {
    std::vector<std::string> names;
    for (auto& n : screentime::DeviceActivityCenter().activities()) names.push_back(n.rawValue);
    return names;
  }
  // The sessions as another reader of the data store sees them (saved rows only). The reader
  // stays open until the next call, so the sessions can still reach their profiles.
  std::unique_ptr<platform::data::ModelContainer> reader;
  // Assigning the new container releases the previous one, so sessions from an earlier call should
  // no longer be used to reach their profiles.
  std::vector<BlockedProfileSession::Ptr> storedSessions() {
    reader = openModelContainer();
    return reader->mainContext().fetch<BlockedProfileSession>();
  }
};

TEST_F(SessionEndToEndTest, ManualSessionWithABreakFromStartToStop) {
  auto container = openModelContainer();
  auto& context = container->mainContext();
  BlockedProfiles::Parameters in;
  in.name = "Deep Work";
  in.blockingStrategyId = "ManualBlockingStrategy";
  in.selectedActivity.applicationTokens = {
      screentime::ApplicationToken::forIdentifier("com.example.social")};
  in.enableLiveActivity = true;
  in.enableBreaks = true;
  // The break may last 1200 seconds, but the test stops the session 300 seconds into it. Stopping
  // therefore has to clean up a break that is still running.
  in.breakTimeInMinutes = 20;
  in.reminderTimeInSeconds = 1800;
  auto profile = BlockedProfiles::create(in);
  context.insert(profile);
  context.save();

  LiveActivityManager live;
  StrategyManager manager;
  // Connected before the session starts, so that the start itself can create the Live Activity
  // counted below.
  manager.setLiveActivityManager(&live);

  manager.startBlocking(context, profile);
  // Lets work queued on the main loop finish; without it the checks could read the stores too
  // early.
  foundation::RunLoop::main().runUntilIdle();

  EXPECT_TRUE(shielded());
  auto shared = SharedData::activeScheduleSession();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->blockedProfileId, profile->id());
  EXPECT_EQ(SharedData::profileSnapshots().at(profile->id().uuidString()).name, "Deep Work");
  auto stored = storedSessions();
  ASSERT_EQ(stored.size(), 1u);
  // The shared snapshot and the saved row must carry the same id, as both describe one session.
  EXPECT_EQ(stored[0]->id(), shared->id);
  EXPECT_FALSE(stored[0]->endTime());
  EXPECT_EQ(platform::widgets::LiveActivityCenter::activities().size(), 1u);

  foundation::Clock::advance(600);
  auto [name, started] = manager.startBreak(context);
  foundation::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(started);
  EXPECT_FALSE(shielded());
  // The break's own activity is the sole one expected: a manual session registers no other
  // interval.
  EXPECT_EQ(monitored(), std::vector<std::string>{
                             DeviceActivityCenterUtil::breakActivityName(profile->id()).rawValue});
  EXPECT_EQ(un::UNUserNotificationCenter::current().pendingNotificationRequests().size(), 1u);
  auto activity = platform::widgets::LiveActivityCenter::activities()[0];
  EXPECT_TRUE(activity.content.state.at("isBreakActive").get<bool>());

  foundation::Clock::advance(300);
  manager.stopBlocking(context);
  foundation::RunLoop::main().runUntilIdle();

  EXPECT_FALSE(shielded());
  EXPECT_FALSE(SharedData::activeScheduleSession());
  EXPECT_TRUE(monitored().empty());
  EXPECT_TRUE(platform::widgets::LiveActivityCenter::activities().empty());
  stored = storedSessions();
  ASSERT_EQ(stored.size(), 1u);
  // 600 seconds before the break plus 300 within it give an end 900 seconds after the start.
  EXPECT_EQ(stored[0]->endTime(), Date(kSessionNow + 900));
  auto pending = un::UNUserNotificationCenter::current().pendingNotificationRequests();
  // Still one request, but its date depends on the stop time, so it was made at the stop and the
  // one pending during the break is gone.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].content.title, "Deep Work time!");
  // The reminder counts from the end of the session, not from its start: 900 + 1800 = 2700 seconds
  // after the start.
  EXPECT_EQ(pending[0].fireDate, Date(kSessionNow + 900 + 1800));
  auto requests = platform::background::BGTaskScheduler::shared().pendingTaskRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].earliestBeginDate, Date(kSessionNow + 900 + 1800));
  EXPECT_FALSE(manager.timer.get());
}

// Finished snapshots in the shared list must become saved rows tied to their profile, and must
// leave the list so that a later load does not meet them again.
TEST_F(SessionEndToEndTest,
       SessionsTheMonitorEndedWhileTheProgramWasClosedAreStoredAfterTheNextLoad) {
  foundation::UUID profileId;
  {
    // The inner block closes this container before the next launch opens its own, so the profile
    // reaches the second half only through the saved data.
    auto container = openModelContainer();
    BlockedProfiles::Parameters in;
    in.name = "Mornings";
    in.blockingStrategyId = "ManualBlockingStrategy";
    auto profile = BlockedProfiles::create(in);
    // The snapshots name their profile by id alone, so the profile needs the same id for the
    // import to find it.
    profile->setId(profileId);
    container->mainContext().insert(profile);
    container->mainContext().save();
  }
  // The program is not running: the monitor extension records two schedule sessions.
  std::vector<SharedData::SessionSnapshot> recorded;
  // Counts down so that the older session comes first: day 2 gives 4 January 10:00 to 11:00, day 1
  // the same hour on 5 January.
  for (int day = 2; day >= 1; --day) {
    SharedData::SessionSnapshot s;
    s.id = "SCHEDULE-" + std::to_string(day);
    s.tag = profileId.uuidString();
    s.blockedProfileId = profileId;
    s.startTime = Date(kSessionNow - day * 86400);
    s.endTime = Date(kSessionNow - day * 86400 + 3600);
    recorded.push_back(s);
  }
  SharedData::setCompletedScheduleSessions(recorded);

  // The next launch.
  auto container = openModelContainer();
  StrategyManager manager;
  manager.loadActiveSession(container->mainContext());
  // The reader sees saved rows only, so the import is saved before it is checked.
  container->mainContext().save();

  auto stored = storedSessions();
  ASSERT_EQ(stored.size(), 2u);
  for (auto& s : stored) {
    EXPECT_TRUE(s->endTime());
    ASSERT_NE(s->blockedProfile(), nullptr);
    EXPECT_EQ(s->blockedProfile()->id(), profileId);
  }
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
  // Both sessions already have an end, so neither may be taken up as the running one.
  EXPECT_EQ(manager.activeSession.get(), nullptr);
}

}  // namespace
}  // namespace murvi
