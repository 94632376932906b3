#include "app/shell/live_activity_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "app/session/motivational_messages.h"
#include "core/model/model_schema.h"
#include "core/theme/theme_color_table.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace widgets = platform::widgets;
using foundation::Date;

constexpr double kNow = 757850400;  // 2025-01-06 10:00 UTC

class LiveActivityManagerTest : public DeviceFixture {
 protected:
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();

  LiveActivityManagerTest() : DeviceFixture(Date(kNow), "UTC") {}

  BlockedProfileSession::Ptr session(bool liveActivity, const std::string& name = "Deep Work",
                                     std::optional<std::string> strategyData = std::nullopt,
                                     const std::string& strategy = "ManualBlockingStrategy") {
    auto profile = test::makeProfile(name, [&](auto& in) {
      in.blockingStrategyId = strategy;
      in.askForStartSettings = true;
      in.enableLiveActivity = liveActivity;
      if (strategyData)
        in.strategyData = foundation::Data(strategyData->begin(), strategyData->end());
    });
    container->mainContext().insert(profile);
    return BlockedProfileSession::create(strategy, profile, false);
  }
  static std::vector<widgets::LiveActivityRecord> running() {
    return widgets::LiveActivityCenter::activities("MurviWidgetAttributes");
  }
  static void drain() { foundation::RunLoop::main().runUntilIdle(); }
};

TEST(MotivationalMessages, AreTheHundredInTheirOrder) {
  const auto& m = motivationalMessages();
  EXPECT_EQ(m.size(), 100u);
  EXPECT_EQ(m[0], "Stay focused on your tasks");
  EXPECT_EQ(m[71], "Focus is a muscle you're strengthening");
  EXPECT_EQ(m[99], "Plant seeds of focus, harvest results");
  EXPECT_EQ(std::set<std::string_view>(m.begin(), m.end()).size(), 100u);
}

TEST_F(LiveActivityManagerTest, StartRequestsAnActivityWithTheSessionsContentAndRemembersIt) {
  ThemeColorTable::storeColorName("Ocean Blue");
  auto s = session(true, "Deep Work", R"({"durationInMinutes":30,"hideStopButton":false})",
                   "ShortcutTimerBlockingStrategy");
  LiveActivityManager manager;
  manager.alternateIconName = [] { return std::optional<std::string>("DarkIcon"); };
  manager.startActivity(s);

  auto list = running();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(manager.storedActivityId(), list[0].id);
  ASSERT_TRUE(manager.currentActivity.get());
  auto attributes = list[0].attributes.get<MurviWidgetAttributes>();
  EXPECT_EQ(attributes.name, "Deep Work");
  const auto& messages = motivationalMessages();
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
  auto message = running()[0].attributes.get<MurviWidgetAttributes>().message;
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
  EXPECT_EQ(running()[0].attributes.get<MurviWidgetAttributes>().message, message);
}

// A schedule ended one profile's session and started its own: the activity on the lock screen
// names the profile now blocking, or none when that one has its Live Activity off.
TEST_F(LiveActivityManagerTest, AnotherProfilesSessionReplacesTheActivityStartedForTheFirst) {
  LiveActivityManager manager;
  manager.startActivity(session(true, "Desk NFC"));
  manager.startActivity(session(true, "Deep Work"));
  drain();
  auto list = running();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].attributes.get<MurviWidgetAttributes>().name, "Deep Work");
  EXPECT_EQ(manager.storedActivityId(), list[0].id);

  manager.startActivity(session(false, "Quiet"));
  drain();
  EXPECT_TRUE(running().empty());
  EXPECT_FALSE(manager.currentActivity.get());
}

// Dismissed on the lock screen or ended by another program, the activity is gone for the
// system: the next session shows a new one rather than updating the old in vain.
TEST_F(LiveActivityManagerTest, AnActivityEndedOutsideTheProgramGivesWayToANewOne) {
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
    auto shown = widgets::LiveActivityCenter::activity(manager.storedActivityId());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->state, widgets::ActivityState::active);
    manager.endActivity();
    drain();
  }
}

TEST_F(LiveActivityManagerTest, EndDismissesAtOnceAndForgetsTheActivityAndASecondEndDoesNothing) {
  LiveActivityManager manager;
  manager.startActivity(session(true));
  auto id = manager.storedActivityId();
  manager.endActivity();
  EXPECT_EQ(manager.storedActivityId(), "");
  EXPECT_FALSE(manager.currentActivity.get());
  drain();
  EXPECT_TRUE(running().empty());
  auto record = widgets::LiveActivityCenter::activity(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, widgets::ActivityState::dismissed);
  auto cleared = record->content.state.get<MurviWidgetAttributes::ContentState>();
  EXPECT_FALSE(cleared.themeColorName);
  EXPECT_FALSE(cleared.expectedEndTime);
  testing::internal::CaptureStdout();
  manager.endActivity();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("No Live Activity to end"),
            std::string::npos);
}

TEST_F(LiveActivityManagerTest, ARestartedProgramTakesBackItsActivityAndDropsAStaleIdentifier) {
  {
    LiveActivityManager first;
    first.startActivity(session(true));
  }
  LiveActivityManager restarted;
  ASSERT_TRUE(restarted.currentActivity.get());
  EXPECT_EQ(restarted.currentActivity.get()->id(), restarted.storedActivityId());

  restarted.setStoredActivityId("GONE");
  LiveActivityManager again;
  EXPECT_FALSE(again.currentActivity.get());
  EXPECT_EQ(again.storedActivityId(), "");
}

TEST_F(LiveActivityManagerTest, NothingIsRequestedWhenTheProfileOrTheDeviceSaysNo) {
  LiveActivityManager manager;
  manager.startActivity(session(false));
  EXPECT_TRUE(running().empty());
  widgets::LiveActivityCenter::setActivitiesEnabled(false);
  manager.startActivity(session(true));
  EXPECT_TRUE(running().empty());
  EXPECT_EQ(manager.storedActivityId(), "");
}

}  // namespace
}  // namespace murvi
