// The pause-timer strategies: the pause-length sheet, pauses one after another, the pause
// decision taken when the stop is requested, and a pause the system refuses.

#include <gtest/gtest.h>

#include "core/strategies/nfc_pause_timer_blocking_strategy.h"
#include "core/strategies/qr_pause_timer_blocking_strategy.h"
#include "platform/foundation/json_coding.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

using Json = foundation::Json;

// Adds a way to get straight to a running session, for the tests that are about what happens when
// it is stopped.
class PauseTimerStrategies : public StrategyTest {
 protected:
  // Expects a start without a sheet, so callers pass a profile that already has a pause length
  // stored. The session must be reported before startBlocking returns, as no tag or code is given
  // here.
  BlockedProfileSession::Ptr startSession(BlockingStrategy& strategy,
                                          const BlockedProfiles::Ptr& profile) {
    EXPECT_FALSE(strategy.startBlocking(context(), profile, std::nullopt));
    EXPECT_EQ(reports.started.size(), 1u);
    auto session = reports.started.back();
    // Drops the "started" event and wires the strategy to the emptied object, so the callers'
    // event lists begin with the first stop.
    reports = Reports();
    reports.wire(strategy);
    return session;
  }
};

// Stored data that lacks the expected key is treated like absent data: {"pause":30} opens the
// sheet at 15, while a proper record of 30 opens it at 30. The range, step and snap points stay
// the same in each case.
TEST_F(PauseTimerStrategies, SheetOpensAtTheStoredPauseOrFifteenMinutes) {
  struct Case {
    std::optional<std::string> stored;
    double minutes;
  };
  const Case cases[] = {
      {std::nullopt, 15}, {R"({"pauseDurationInMinutes":30})", 30}, {R"({"pause":30})", 15}};
  auto strategy = make<QRPauseTimerBlockingStrategy>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent"));
    auto profile = addProfile("QRPauseTimerBlockingStrategy", c.stored, true);
    auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
    const auto& pause = sheetAs<PauseDurationSheet>(sheet);
    EXPECT_EQ(pause.durationMinutes, c.minutes);
    EXPECT_EQ(pause.profileName, "Deep Work");
    EXPECT_EQ(pause.title, "Pause Duration");
    EXPECT_FALSE(pause.description);
    EXPECT_EQ(pause.actionTitle, "Start Blocking");
    EXPECT_FALSE(pause.isSliding);
    EXPECT_EQ(pause.minMinutes, 5);
    EXPECT_EQ(pause.maxMinutes, 60);
    EXPECT_EQ(pause.smallIncrement, 5);
    EXPECT_EQ(pause.snapPoints, (std::vector<double>{5, 10, 15, 20, 30, 45, 60}));
    EXPECT_EQ(pause.snapThreshold, 3);
  }
  // Three sheets were opened and none was answered, so no session may have been reported: opening
  // a sheet has no effect by itself.
  EXPECT_TRUE(reports.events.empty());
}

TEST_F(PauseTimerStrategies, ChosenPauseIsStoredAndTheSessionStartsRestrictedWithoutAScan) {
  auto strategy = make<NFCPauseTimerBlockingStrategy>();
  auto profile = addProfile("NFCPauseTimerBlockingStrategy", std::nullopt, true);
  // With a tag registered on the profile, the empty prompt list at the end shows that starting
  // asks for no scan even when the profile names a tag.
  addItem(profile, Type::nfc, "CAFE01");
  auto sheet = strategy->startBlocking(context(), profile, true);
  // Moves the clock between opening and answering the sheet, so the check on updatedAt can tell
  // the moment of the choice from the moment of the request.
  foundation::Clock::advance(7);
  choosePause(sheet, 20);
  drain();

  EXPECT_EQ(Json::parse(text(profile->strategyData())),
            Json::parse(R"({"pauseDurationInMinutes":20})"));
  EXPECT_EQ(profile->updatedAt(), foundation::Clock::now());
  // The shared snapshot must carry the chosen length too, or its readers would go on using the
  // profile's earlier settings.
  EXPECT_EQ(text(SharedData::profileSnapshots().at(profile->id().uuidString()).strategyData),
            text(profile->strategyData()));
  ASSERT_EQ(reports.events, std::vector<std::string>{"started"});
  EXPECT_TRUE(reports.started[0]->forceStarted());
  EXPECT_TRUE(restrictionsApplied());
  EXPECT_TRUE(scanner().prompts.empty()) << "starting never reads a tag";
}

// Walks one session through three stops. The first two find it running and each register a pause;
// the third finds it paused and ends it. The test sets the pause times by hand, in the place of
// the monitor extension.
TEST_F(PauseTimerStrategies, ScansPauseAgainAfterEachPauseAndEndDuringOne) {
  auto strategy = make<NFCPauseTimerBlockingStrategy>();
  auto profile = addProfile("NFCPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":20})");
  auto session = startSession(*strategy, profile);

  strategy->stopBlocking(context(), session);
  give(std::nullopt, "0BEEF0");
  EXPECT_EQ(reports.events, std::vector<std::string>{"paused"});
  EXPECT_FALSE(session->pauseStartTime())
      << "the monitor extension marks the pause, not the strategy";
  EXPECT_TRUE(pauseRegistered(*profile));

  // The pause ran and ended; the session counts as running again.
  session->setPauseStartTime(foundation::Clock::now());
  // 20 * 60 seconds, the full length of the stored 20-minute pause.
  foundation::Clock::advance(20 * 60);
  session->setPauseEndTime(foundation::Clock::now());
  strategy->stopBlocking(context(), session);
  give(std::nullopt, "0BEEF0");
  EXPECT_EQ(reports.events, (std::vector<std::string>{"paused", "paused"}));

  // A new start time together with a cleared end time means that a pause is in progress. If the
  // end of the previous pause were left in place, the session would not read as paused.
  session->setPauseStartTime(foundation::Clock::now());
  session->setPauseEndTime(std::nullopt);
  strategy->stopBlocking(context(), session);
  // The prompt is worded when the stop is requested, before any tag is read: the " - Pause" ending
  // appears for the two requests made while running and is gone for the one made during a pause.
  EXPECT_EQ(scanner().prompts, (std::vector<std::string>{
                                   "Hold your iPhone near an NFC tag to trigger Deep Work - Pause",
                                   "Hold your iPhone near an NFC tag to trigger Deep Work - Pause",
                                   "Hold your iPhone near an NFC tag to trigger Deep Work",
                               }));
  give(std::nullopt, "0BEEF0");
  EXPECT_EQ(reports.events, (std::vector<std::string>{"paused", "paused", "ended"}));
  // Ending during a pause must also cancel its registration, so that nothing is left to act on a
  // session that is over.
  EXPECT_FALSE(pauseRegistered(*profile));
  EXPECT_FALSE(restrictionsApplied());
}

TEST_F(PauseTimerStrategies, ThePauseDecisionIsTakenWhenTheStopIsRequested) {
  auto strategy = make<QRPauseTimerBlockingStrategy>();
  auto profile = addProfile("QRPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":20})");
  auto session = startSession(*strategy, profile);

  // Requested while paused, answered after the pause ended: still the end of the session.
  session->setPauseStartTime(foundation::Clock::now());
  auto sheet = strategy->stopBlocking(context(), session);
  EXPECT_EQ(sheetAs<CodeScannerSheet>(sheet).heading, "Scan to stop");
  // The session is no longer paused when the code arrives. A strategy that decided only now would
  // see a running session and begin another pause instead of ending it.
  session->setPauseEndTime(foundation::Clock::now());
  give(sheet, "any");
  EXPECT_EQ(reports.events, std::vector<std::string>{"ended"});
}

TEST_F(PauseTimerStrategies, APauseTheSystemRefusesIsReportedAndTheSessionStaysBlocked) {
  // At 00:05 a one-minute pause is an interval of six minutes from midnight, shorter than the
  // system accepts.
  foundation::Clock::set(Date(kMonday10 - 10 * 3600 + 5 * 60));
  auto strategy = make<NFCPauseTimerBlockingStrategy>();
  // One minute is below the five-minute minimum of the pause sheet, so the length is put straight
  // into the profile's stored data.
  auto profile = addProfile("NFCPauseTimerBlockingStrategy", R"({"pauseDurationInMinutes":1})");
  auto session = startSession(*strategy, profile);

  strategy->stopBlocking(context(), session);
  give(std::nullopt, "0BEEF0");
  ASSERT_EQ(reports.errors.size(), 1u);
  // The error is the one event allowed here; a paused report beside it would tell the user that a
  // pause had begun.
  EXPECT_EQ(reports.events.size(), 1u) << "no paused report";
  EXPECT_EQ(reports.errors[0].rfind("Failed to start the pause: ", 0), 0u) << reports.errors[0];
  // The message must be longer than its fixed prefix, meaning that a reason follows it.
  EXPECT_GT(reports.errors[0].size(), std::string("Failed to start the pause: ").size());
  EXPECT_FALSE(pauseRegistered(*profile));
  // A refused pause must change nothing: lifting the restrictions first would leave the session
  // open with no pause running to bring them back.
  EXPECT_TRUE(restrictionsApplied());
  EXPECT_FALSE(session->endTime());
}

}  // namespace
}  // namespace murvi::testing
