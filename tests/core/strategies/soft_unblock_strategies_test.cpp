// The temporary-access strategies: the settings sheet, the allowance the start hook saves from
// the chosen settings, and the saves that must succeed before a session starts.

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/strategies/nfc_soft_unblock_blocking_strategy.h"
#include "core/strategies/qr_soft_unblock_blocking_strategy.h"
#include "platform/foundation/json_coding.h"
#include "strategy_test_fixture.h"
#include "tests/support/refusing_store.h"

namespace murvi::testing {
namespace {

using Json = foundation::Json;

// Drives the NFC and QR temporary-access strategies from the settings sheet through the chosen
// allowance to the stop, and checks what reaches the profile, the shared data and the grant store.
// The tests add a profile, call startBlocking, answer the sheet or the reader and then read the
// collected reports. The fixture adds a switch that makes model-store writes fail. Where a test
// throws it decides which save is hit: after the sheet opens it is the settings, after the start
// it is the completed session.
class SoftUnblockStrategies : public StrategyTest {
 protected:
  // Every later write to the model store fails, as a full disk or a broken store would.
  void makeStoreRefuseWrites() { test::makeStoreRefuseWrites(*container); }
};

TEST_F(SoftUnblockStrategies, SheetOpensAtTheStoredAllowanceBroughtIntoRange) {
  struct Case {
    std::optional<std::string> stored;
    std::int64_t minutes, opens;
    std::optional<std::int64_t> reset;
    // Expected even where reset is empty: it is 6 without a usable stored interval and follows a
    // usable one, as 12 does.
    std::int64_t lastReset;
  };
  // Absent data and JSON without the access keys both open at 15 minutes and 3 opens. Otherwise
  // each value is corrected by itself: 90 minutes becomes 60, 0 opens becomes 1, and a 48-hour
  // reset is dropped.
  const Case cases[] = {
      {std::nullopt, 15, 3, std::nullopt, 6},
      {R"({"accessDurationInMinutes":90,"maximumUnblockCount":0,"allowanceResetIntervalInHours":48})",
       60, 1, std::nullopt, 6},
      {R"({"accessDurationInMinutes":30,"maximumUnblockCount":4,"allowanceResetIntervalInHours":12})",
       30, 4, 12, 12},
      {R"({"durationInMinutes":30,"hideStopButton":true})", 15, 3, std::nullopt, 6},
  };
  auto strategy = make<NFCSoftUnblockBlockingStrategy>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent"));
    // The final true makes the strategy ask although settings are stored; the stop test below
    // omits it and its session starts without a sheet.
    auto profile = addProfile("NFCSoftUnblockBlockingStrategy", c.stored, true);
    auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
    const auto& access = sheetAs<SoftUnblockConfigurationSheet>(sheet);
    EXPECT_EQ(access.profileName, "Deep Work");
    EXPECT_EQ(access.actionTitle, "Start Blocking");
    EXPECT_EQ(access.accessDurationInMinutes, c.minutes);
    EXPECT_EQ(access.maximumUnblockCount, c.opens);
    EXPECT_EQ(access.allowanceResetIntervalInHours, c.reset);
    EXPECT_EQ(access.lastAllowanceResetIntervalInHours, c.lastReset);
  }
  EXPECT_TRUE(reports.events.empty());
}

TEST_F(SoftUnblockStrategies, ChosenSettingsAreClampedSavedAndBecomeTheSessionsAllowance) {
  struct Case {
    std::int64_t minutes, opens;
    std::optional<std::int64_t> reset;
    std::string stored;
  };
  // The zeros are raised to 5 minutes and 1 open, while a zero reset interval is left out of the
  // JSON instead of being stored.
  const Case cases[] = {
      {30, 4, 24,
       R"({"accessDurationInMinutes":30,"maximumUnblockCount":4,"allowanceResetIntervalInHours":24})"},
      {0, 0, 0, R"({"accessDurationInMinutes":5,"maximumUnblockCount":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Cleared before the new strategy is made, so that events and started[0] belong to this pass
    // alone.
    reports = Reports();
    auto strategy = make<QRSoftUnblockBlockingStrategy>();
    auto profile = addProfile("QRSoftUnblockBlockingStrategy", std::nullopt, true);
    auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
    // Moves time on after the profile was added, so the updatedAt check can tell a fresh stamp
    // from an older one.
    foundation::Clock::advance(5);
    chooseAccess(sheet, c.minutes, c.opens, c.reset);
    drain();

    // Parsed before comparing, so key order and spacing do not matter.
    EXPECT_EQ(Json::parse(text(profile->strategyData())), Json::parse(c.stored));
    EXPECT_EQ(profile->updatedAt(), foundation::Clock::now());
    EXPECT_EQ(text(SharedData::profileSnapshots().at(profile->id().uuidString()).strategyData),
              text(profile->strategyData()));
    // A second container reads the store itself, which shows that the settings were saved and not
    // just changed in the first context.
    auto other = openModelContainer();
    EXPECT_EQ(
        text(BlockedProfiles::findProfile(profile->id(), other->mainContext())->strategyData()),
        text(profile->strategyData()));

    ASSERT_EQ(reports.events, std::vector<std::string>{"started"});
    auto session = reports.started[0];
    auto allowance = SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now());
    ASSERT_TRUE(allowance);
    EXPECT_EQ(allowance->sessionId, session->id());
    // 4 stays 4 and 0 becomes 1.
    EXPECT_EQ(allowance->maximumUnblockCount, std::clamp<std::int64_t>(c.opens, 1, 10));
    EXPECT_EQ(allowance->usedUnblockCount, 0);
    EXPECT_EQ(allowance->allowanceResetIntervalInHours,
              c.reset == 24 ? std::optional<std::int64_t>(24) : std::nullopt);
    EXPECT_TRUE(restrictionsApplied());
  }
}

TEST_F(SoftUnblockStrategies, SettingsThatCannotBeSavedStartNoSession) {
  auto strategy = make<NFCSoftUnblockBlockingStrategy>();
  auto profile = addProfile("NFCSoftUnblockBlockingStrategy", std::nullopt, true);
  auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
  makeStoreRefuseWrites();
  chooseAccess(sheet, 20, 2, std::nullopt);
  drain();

  // The error must be the sole event. The checks below then look for each trace that a started
  // session would have left.
  EXPECT_EQ(reports.events,
            std::vector<std::string>{"error: Failed to save the temporary access settings."});
  EXPECT_TRUE(runningSessions().empty());
  EXPECT_FALSE(SharedData::activeScheduleSession());
  EXPECT_FALSE(SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now()));
  EXPECT_FALSE(restrictionsApplied());
  EXPECT_TRUE(SharedData::profileSnapshots().empty())
      << "the snapshot is written only after the save";
}

TEST_F(SoftUnblockStrategies, AStopWhoseSaveFailsIsReportedAndStillEndsTheSession) {
  auto strategy = make<NFCSoftUnblockBlockingStrategy>();
  auto profile = addProfile("NFCSoftUnblockBlockingStrategy",
                            R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})");
  strategy->startBlocking(context(), profile, std::nullopt);
  ASSERT_EQ(reports.started.size(), 1u);
  auto session = reports.started[0];
  // Refused only once the session runs, so the start is unaffected and the save made by the stop
  // is the one that fails.
  makeStoreRefuseWrites();

  strategy->stopBlocking(context(), session);
  give(std::nullopt, "0BEEF0");
  // The order counts: the error comes first, and the end still follows, so a failed save does not
  // keep the restrictions on.
  EXPECT_EQ(reports.events,
            (std::vector<std::string>{"started", "error: Failed to save the completed session.",
                                      "ended"}));
  EXPECT_TRUE(session->endTime());
  EXPECT_FALSE(restrictionsApplied());
  EXPECT_FALSE(SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now()))
      << "removed by the end hook";
}

}  // namespace
}  // namespace murvi::testing
