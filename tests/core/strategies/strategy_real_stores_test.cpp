// One strategy of each family on a whole temporary device: the app group, the model store, the
// named restriction store and the activity registry. Starting and then stopping a session
// leaves the device as it was before the start, apart from the ended session kept as history
// and the app group's note of when the last session ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/nfc_manual_blocking_strategy.h"
#include "core/strategies/nfc_soft_unblock_blocking_strategy.h"
#include "core/strategies/nfc_timer_blocking_strategy.h"
#include "core/strategies/qr_code_blocking_strategy.h"
#include "core/strategies/qr_pause_timer_blocking_strategy.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

// Every row of a device's shared stores, keyed by store and key. The running-session key holding
// JSON null reads as no session, exactly as a missing key does, so the two count as equal.
std::map<std::string, std::string> deviceState() {
  std::map<std::string, std::string> state;
  auto dump = [&](const std::filesystem::path& file, const std::string& prefix,
                  const std::string& sql) {
    if (!std::filesystem::exists(file)) return;
    foundation::SqliteDatabase db(file);
    auto rows = db.prepare(sql);
    while (rows.step()) state[prefix + rows.text(0)] = rows.text(1);
  };
  dump(foundation::DeviceDirectory::groupContainer() / "defaults.sqlite",
       "group:", "SELECT key, type || ' ' || value FROM defaults");
  dump(foundation::DeviceDirectory::system() / "managed-settings.sqlite",
       "restriction:", "SELECT store || ' ' || setting, value FROM settings");
  dump(foundation::DeviceDirectory::system() / "activities.sqlite",
       "activity:", "SELECT name, schedule || ' ' || events FROM activities");
  auto running = state.find(std::string("group:") + SharedData::kActiveScheduleSessionKey);
  if (running != state.end() && !SharedData::activeScheduleSession()) state.erase(running);
  return state;
}

class RealStores : public StrategyTest {
 protected:
  std::map<std::string, std::string> before;
  BlockedProfiles::Ptr profile;

  // What a device already holds besides the profile: an unrelated setting of the app group,
  // another profile's daily schedule, and a profile snapshot map.
  void prepare(const std::string& strategyId,
               std::optional<std::string> strategyData = std::nullopt) {
    profile = addProfile(strategyId, strategyData);
    BlockedProfiles::updateSnapshot(*profile);
    foundation::UserDefaults::group().set("unrelated",
                                          foundation::DefaultsValue(std::string("kept")));
    auto other = addProfile("ManualBlockingStrategy");
    other->setSchedule(BlockedProfileSchedule{.days = {Weekday::monday},
                                              .startHour = 9,
                                              .startMinute = 0,
                                              .endHour = 17,
                                              .endMinute = 0});
    DeviceActivityCenterUtil::scheduleTimerActivity(*other);
    context().save();
    before = deviceState();
    ASSERT_TRUE(isMonitored(DeviceActivityCenterUtil::scheduleActivityName(other->id())));
  }

  // The store keeps the one ended session, saved, the app group notes its end and that the user
  // ended it (every stop here is the user's), and nothing else changed.
  void expectAsBefore(const std::string& tag) {
    auto after = deviceState();
    EXPECT_EQ(after.erase(std::string("group:") + SharedData::kLastEndedSessionKey), 1u);
    EXPECT_EQ(after.erase(std::string("group:") + SharedData::kLastSessionEndedByTheUserKey), 1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(reports.events, (std::vector<std::string>{"started", "ended"}));
    auto other = openModelContainer();
    auto sessions = other->mainContext().fetch<BlockedProfileSession>();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0]->endTime());
    EXPECT_EQ(SharedData::lastSessionEnd(), sessions[0]->endTime());
    EXPECT_EQ(sessions[0]->tag(), tag);
    EXPECT_EQ(sessions[0]->blockedProfile()->id(), profile->id());
  }
};

TEST_F(RealStores, ManualStartAndStopLeaveTheDeviceAsBefore) {
  prepare("ManualBlockingStrategy");
  auto strategy = make<ManualBlockingStrategy>();
  strategy->startBlocking(context(), profile, std::nullopt);
  EXPECT_NE(deviceState(), before);
  EXPECT_TRUE(restrictionsApplied());
  strategy->stopBlocking(context(), reports.started.at(0));
  expectAsBefore("ManualBlockingStrategy");
}

TEST_F(RealStores, CodeStartAndStopLeaveTheDeviceAsBefore) {
  prepare("QRCodeBlockingStrategy");
  auto strategy = make<QRCodeBlockingStrategy>();
  give(strategy->startBlocking(context(), profile, std::nullopt), "BOOK-42");
  EXPECT_TRUE(restrictionsApplied());
  give(strategy->stopBlocking(context(), reports.started.at(0)), "BOOK-42");
  expectAsBefore("BOOK-42");
}

TEST_F(RealStores, ManualStartAndCodeStopLeaveTheDeviceAsBefore) {
  prepare("NFCManualBlockingStrategy");
  auto strategy = make<NFCManualBlockingStrategy>();
  strategy->startBlocking(context(), profile, std::nullopt);
  EXPECT_TRUE(restrictionsApplied());
  strategy->stopBlocking(context(), reports.started.at(0));
  give(std::nullopt, "04A1B2");
  expectAsBefore("ManualBlockingStrategy");
}

TEST_F(RealStores, TimerStartAndEarlyStopLeaveTheDeviceAsBeforeOnceTheControllerStopsTheTimer) {
  prepare("NFCTimerBlockingStrategy", R"({"durationInMinutes":30,"hideStopButton":false})");
  auto strategy = make<NFCTimerBlockingStrategy>();
  strategy->startBlocking(context(), profile, std::nullopt);
  EXPECT_TRUE(strategyTimerRegistered(*profile));
  // The interval's start handler in the monitor extension applies the restrictions.
  AppBlockerUtil().activateRestrictions(profile->snapshot());
  strategy->stopBlocking(context(), reports.started.at(0));
  give(std::nullopt, "04A1B2");
  EXPECT_FALSE(restrictionsApplied());

  // The strategy leaves its interval; the session controller stops it after every stop.
  EXPECT_TRUE(strategyTimerRegistered(*profile));
  DeviceActivityCenterUtil::stopActivities(
      {DeviceActivityCenterUtil::strategyTimerActivityName(profile->id())});
  expectAsBefore("NFCTimerBlockingStrategy");
}

TEST_F(RealStores, PauseThenStopDuringThePauseLeaveTheDeviceAsBefore) {
  prepare("QRPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":20})");
  auto strategy = make<QRPauseTimerBlockingStrategy>();
  strategy->startBlocking(context(), profile, std::nullopt);
  auto session = reports.started.at(0);
  give(strategy->stopBlocking(context(), session), "x");
  EXPECT_TRUE(pauseRegistered(*profile));
  session->setPauseStartTime(foundation::Clock::now());  // as the controller mirrors the pause
  give(strategy->stopBlocking(context(), session), "x");
  reports.events.erase(std::remove(reports.events.begin(), reports.events.end(), "paused"),
                       reports.events.end());
  expectAsBefore("QRPauseTimerBlockingStrategy");
}

TEST_F(RealStores, TemporaryAccessStartAndStopLeaveTheDeviceAsBefore) {
  prepare("NFCSoftUnblockBlockingStrategy",
          R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})");
  auto strategy = make<NFCSoftUnblockBlockingStrategy>();
  strategy->startBlocking(context(), profile, std::nullopt);
  EXPECT_TRUE(before.find("group:softUnblock.activeSession") == before.end());
  EXPECT_TRUE(deviceState().count("group:softUnblock.activeSession"));
  strategy->stopBlocking(context(), reports.started.at(0));
  give(std::nullopt, "04A1B2");
  expectAsBefore("NFCSoftUnblockBlockingStrategy");
}

}  // namespace
}  // namespace murvi::testing
