/*
 * Checks which alerts the home screen lists, what they say, how a selected alert survives a
 * refresh, and when a repair is refused. Each test builds profiles, decides through a set of ids
 * which schedules count as monitored, and passes profiles and an authorization status to
 * refreshAlerts. The manager asks about monitoring through a model hook, so the fixture has to
 * install that hook before the first refresh.
 */
#include "app/home/alerts_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/model/model_hooks.h"
#include "core/model/model_schema.h"
#include "platform/foundation/device_directory.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using platform::app::AuthorizationStatus;

// Profiles with and without weekly schedules, and which of them the system monitors.
class AlertsManagerTest : public ::testing::Test {
 protected:
  // Declared before the container, so the directory is in place when the container opens and is
  // removed after it closes.
  foundation::ScopedDeviceDirectory device;
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  // Stands for the system's own list of monitored schedules. Adding an id has the effect of a
  // repaired schedule.
  std::set<foundation::UUID> monitored;
  AlertsManager manager;  // a fresh one per case; the shared one lives for the process

  void SetUp() override {
    ModelHooks hooks;
    // Looks into the set at each call, so a test can insert an id between two refreshes without
    // installing the hooks again.
    hooks.hasActiveScheduleTimerActivity = [this](const BlockedProfiles& p) {
      return monitored.count(p.id()) > 0;
    };
    ModelHooks::install(*container, hooks);
  }

  // No days: no schedule at all. In the store, as the home screen lists them.
  BlockedProfiles::Ptr profile(const std::string& name, std::optional<std::vector<Weekday>> days) {
    auto made = test::makeProfile(name, [&](auto& in) {
      in.blockingStrategyId.clear();
      in.askForStartSettings = true;
      // An empty list of days still creates a schedule, unlike nullopt, so tests can tell "no
      // schedule" from "a schedule that never runs". The hours are 9:00 to 17:00.
      if (days) in.schedule = BlockedProfileSchedule{*days, 9, 0, 17, 0};
    });
    container->mainContext().insert(made);
    return made;
  }

  // Reduces the alerts to their ids in listed order, so that one comparison covers both content
  // and order.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& a : manager.alerts.get()) out.push_back(a.id());
    return out;
  }
};

// Of the five profiles only Work and Gym have days and no monitoring. Study is monitored, Free has
// no schedule, and the last has a schedule without days, so none of these three raises an alert.
TEST_F(AlertsManagerTest, ListsScreenTimeFirstThenUnmonitoredSchedulesInListOrder) {
  auto work = profile("Work", std::vector{Weekday::monday});
  auto gym = profile("Gym", std::vector{Weekday::friday});
  auto repaired = profile("Study", std::vector{Weekday::tuesday});
  auto noSchedule = profile("Free", std::nullopt);
  auto emptyDays = profile("Empty days", std::vector<Weekday>{});
  monitored.insert(repaired->id());
  std::vector<BlockedProfiles::Ptr> profiles{work, noSchedule, repaired, emptyDays, gym};

  struct Case {
    AuthorizationStatus status;
    std::vector<BlockedProfiles::Ptr> profiles;
    std::vector<std::string> expected;
  };
  const std::string workAlert = "schedule-out-of-sync-" + work->id().uuidString();
  const std::string gymAlert = "schedule-out-of-sync-" + gym->id().uuidString();
  // The cases share one manager, so each refresh must replace the previous list. The last case
  // expects nothing although the one before it left an alert.
  for (const auto& c : std::vector<Case>{
           {AuthorizationStatus::approved, profiles, {workAlert, gymAlert}},
           {AuthorizationStatus::denied, profiles, {"screen-time-access", workAlert, gymAlert}},
           {AuthorizationStatus::notDetermined, {}, {"screen-time-access"}},
           {AuthorizationStatus::approved, {repaired, noSchedule}, {}},
       }) {
    manager.refreshAlerts(c.profiles, c.status);
    EXPECT_EQ(ids(), c.expected);
  }
}

TEST_F(AlertsManagerTest, BuildsTheTextsOfBothKinds) {
  auto work = profile("Work", std::vector{Weekday::monday});
  manager.refreshAlerts({work}, AuthorizationStatus::denied);
  ASSERT_EQ(manager.alerts->size(), 2u);
  const auto& access = manager.alerts->at(0);
  EXPECT_EQ(access.title, "Screen Time access needed");
  EXPECT_EQ(access.message, "Blocking is paused until access is restored.");
  EXPECT_EQ(access.primaryActionTitle, "Allow Screen Time Access");
  EXPECT_EQ(access.iconName, "exclamationmark.shield.fill");
  const auto& repair = manager.alerts->at(1);
  EXPECT_EQ(repair.title, "Schedule needs repair");
  EXPECT_EQ(repair.message, "Work's schedule is not running.");
  // rfind with position 0 can match only at the start, so 0 means the message begins with this
  // sentence.
  EXPECT_EQ(repair.detailMessage.rfind(
                "Work's schedule is saved, but iOS is no longer monitoring it.", 0),
            0u);
  EXPECT_NE(repair.detailMessage.find("combine murvi with"), std::string::npos);
  EXPECT_EQ(repair.primaryActionTitle, "Fix Schedule");
  EXPECT_EQ(repair.iconName, "calendar.badge.exclamationmark");
}

// A selection is matched by the alert's id, which is built from the profile's id and not its name.
// Renaming the profile therefore keeps the selection, while its removal from the list clears it.
TEST_F(AlertsManagerTest, ARefreshKeepsAListedSelectionWithItsOldTextsAndDropsOneNoLongerListed) {
  auto work = profile("Work", std::vector{Weekday::monday});
  manager.refreshAlerts({work}, AuthorizationStatus::denied);
  manager.selectedAlert = manager.alerts->at(1);

  work->setName("Deep Work");
  manager.refreshAlerts({work}, AuthorizationStatus::denied);
  ASSERT_TRUE(manager.selectedAlert.get());
  // The refresh leaves the selected alert as it was when chosen, so it still says "Work" after the
  // rename to "Deep Work".
  EXPECT_EQ(manager.selectedAlert.get()->message, "Work's schedule is not running.");

  // With its id in the set the schedule counts as monitored, so its alert is no longer listed and
  // the selection must go.
  monitored.insert(work->id());  // repaired
  manager.refreshAlerts({work}, AuthorizationStatus::denied);
  EXPECT_FALSE(manager.selectedAlert.get());

  manager.selectedAlert = manager.alerts->at(0);
  // Moving from denied to not determined still lists the access alert under the same id, so the
  // selection holds. Approval removes it.
  manager.refreshAlerts({work}, AuthorizationStatus::notDetermined);
  EXPECT_TRUE(manager.selectedAlert.get());
  manager.refreshAlerts({work}, AuthorizationStatus::approved);
  EXPECT_FALSE(manager.selectedAlert.get());
  EXPECT_TRUE(manager.alerts->empty());
}

// The order of the checks shows in the third case: with the profile missing and a session running,
// the missing profile is the reason given.
TEST_F(AlertsManagerTest, TheRepairIsUnavailableForAMissingProfileBeforeARunningSession) {
  auto work = profile("Work", std::vector{Weekday::monday});
  // Built directly, without a refresh, so the monitoring set plays no part in this test.
  auto repair = AlertsManager::makeScheduleAlert(*work);
  auto access = AlertsManager::screenTimeAccessAlert();
  struct Case {
    const HomeAlert* alert;
    std::vector<BlockedProfiles::Ptr> profiles;
    bool isBlocking;
    std::optional<std::string> expected;
  };
  for (const auto& c : std::vector<Case>{
           {&repair, {work}, false, std::nullopt},
           {&repair, {work}, true, "Stop the active profile before repairing this schedule."},
           {&repair, {}, true, "The affected profile could not be found."},
           {&repair, {}, false, "The affected profile could not be found."},
           {&access, {}, true, std::nullopt},
       }) {
    EXPECT_EQ(AlertsManager::disabledReason(*c.alert, c.profiles, c.isBlocking), c.expected);
  }
}

}  // namespace
}  // namespace murvi
