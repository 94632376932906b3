// The manual strategy and what every strategy shares: the force flag, the start hook clearing
// earlier temporary access, effects without callbacks, reports reaching the latest caller and
// the newest NFC request winning.

#include "core/strategies/manual_blocking_strategy.h"

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "core/strategies/nfc_manual_blocking_strategy.h"
#include "core/strategies/qr_code_blocking_strategy.h"
#include "platform/foundation/user_defaults.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

class ManualStrategy : public StrategyTest {};

// An absent force flag has to count as false. One strategy object starts all three profiles and
// the reports pile up, so each round looks at the last one.
TEST_F(ManualStrategy, TheSessionsForceFlagFollowsForceStart) {
  const std::pair<std::optional<bool>, bool> cases[] = {
      {std::nullopt, false}, {false, false}, {true, true}};
  auto strategy = make<ManualBlockingStrategy>();
  for (const auto& [forceStart, forced] : cases) {
    auto profile = addProfile("NFCTimerBlockingStrategy");
    strategy->startBlocking(context(), profile, forceStart);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(reports.started.empty());
    EXPECT_EQ(reports.started.back()->forceStarted(), forced);
    EXPECT_EQ(reports.started.back()->tag(), "ManualBlockingStrategy")
        << "whatever the profile's strategy";
  }
}

TEST_F(ManualStrategy, StartingClearsTemporaryAccessLeftFromAnEarlierSession) {
  auto& group = foundation::UserDefaults::group();
  // Plants a grant under another session's name and, below, an active-session record. Starting has
  // to remove both, because the loop at the end fails on any remaining key with the shared prefix.
  group.set("softUnblock.grant.OLD-SESSION.1",
            foundation::DefaultsValue(foundation::dataFromString("{}")));
  group.set(SoftUnblockGrantStore::kActiveSessionKey,
            foundation::DefaultsValue(foundation::dataFromString("{}")));

  auto strategy = make<ManualBlockingStrategy>();
  strategy->startBlocking(context(), addProfile("ManualBlockingStrategy"), std::nullopt);

  for (const auto& [key, value] : group.dictionaryRepresentation()) {
    // rfind with position 0 can match only at the start of the key, so it returns 0 exactly when
    // the key begins with the prefix.
    EXPECT_NE(key.rfind("softUnblock.", 0), 0u) << key;
  }
}

TEST_F(ManualStrategy, WithoutCallbacksStartAndStopStillTakeEffect) {
  // Built directly and never wired to a Reports object, so the session has to be found through the
  // store and not through a started report.
  ManualBlockingStrategy strategy;
  auto profile = addProfile("ManualBlockingStrategy");
  strategy.startBlocking(context(), profile, std::nullopt);
  ASSERT_EQ(runningSessions().size(), 1u);
  auto session = runningSessions()[0];
  EXPECT_TRUE(restrictionsApplied());
  // The app-group record must equal the session's own snapshot, as other readers of the record
  // have only that to go by.
  EXPECT_EQ(SharedData::activeScheduleSession(), session->snapshot());

  strategy.stopBlocking(context(), session);
  EXPECT_TRUE(session->endTime());
  EXPECT_FALSE(restrictionsApplied());
  EXPECT_FALSE(SharedData::activeScheduleSession());
}

TEST_F(ManualStrategy, ReportsReachTheCallbacksInstalledWhenTheCodeArrives) {
  auto strategy = make<NFCManualBlockingStrategy>();
  strategy->startBlocking(context(), addProfile("NFCManualBlockingStrategy"), std::nullopt);
  auto session = reports.started.at(0);

  strategy->stopBlocking(context(), session);
  // The controller rewires the callbacks for another operation before the tag is read.
  Reports later;
  // The stop is already waiting for its tag at this point. A strategy that had captured its
  // callbacks with the request would report "ended" to the old object, which must still hold just
  // "started".
  later.wire(*strategy);
  give(std::nullopt, "04");
  EXPECT_EQ(later.events, std::vector<std::string>{"ended"});
  EXPECT_EQ(reports.events, std::vector<std::string>{"started"});
}

TEST_F(ManualStrategy, OnlyTheNewestNFCRequestAnswersTheNextTag) {
  auto strategy = make<NFCBlockingStrategy>();
  auto first = addProfile("NFCBlockingStrategy");
  auto second = addProfile("NFCBlockingStrategy");
  strategy->startBlocking(context(), first, std::nullopt);
  strategy->startBlocking(context(), second, std::nullopt);
  // Two starts are waiting when this single tag arrives. If the first request were still alive, it
  // would start a session for the wrong profile, or a second one next to the right one.
  give(std::nullopt, "04A1B2");
  ASSERT_EQ(reports.started.size(), 1u);
  EXPECT_EQ(reports.started[0]->blockedProfile(), second);
  EXPECT_EQ(runningSessions().size(), 1u);
}

TEST_F(ManualStrategy, ASheetAnsweredAfterItsStrategyIsGoneDoesNothing) {
  auto strategy = make<QRCodeBlockingStrategy>();
  auto sheet =
      strategy->startBlocking(context(), addProfile("QRCodeBlockingStrategy"), std::nullopt);
  // The sheet and its callback outlive the strategy from here on, so the callback must notice that
  // the strategy is gone and not reach into it.
  strategy.reset();
  scanCode(sheet, "BOOK-42");
  // scanCode only posts the answer. Without this call the expectations below would hold simply
  // because the callback had not run yet.
  drain();
  EXPECT_TRUE(reports.events.empty());
  EXPECT_TRUE(runningSessions().empty());
  EXPECT_FALSE(restrictionsApplied());
}

}  // namespace
}  // namespace murvi::testing
