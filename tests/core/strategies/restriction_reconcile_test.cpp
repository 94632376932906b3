// A program ended between two steps of a start or a stop leaves the restrictions, the store and
// the app-group record disagreeing. Loading the running session (at launch and whenever the
// scene becomes active) brings the restrictions and the record back in line with the store.

#include <gtest/gtest.h>

#include "strategy_manager_fixture.h"

namespace murvi::testing {
namespace {

class RestrictionReconcileTest : public StrategyManagerTest {};

TEST_F(RestrictionReconcileTest, RestrictionsLeftByAStopThatWasCutShortAreLifted) {
  auto profile = manualProfile();
  auto session = startManual(profile);
  // The stop saved the session's end, then the program was killed before lifting anything.
  session->endSession();
  context().save();
  ASSERT_TRUE(restrictionsApplied());

  manager.loadActiveSession(context());

  EXPECT_FALSE(restrictionsApplied());
  EXPECT_EQ(manager.activeSession.get(), nullptr);
}

// The stop recorded the session's end in the app group, then the program was killed before its
// store took the end: started again, it keeps the stop rather than putting the session back.
TEST_F(RestrictionReconcileTest, AStopCutShortBeforeTheStoreTookItStaysAStop) {
  auto profile = manualProfile();
  auto session = startManual(profile);
  context().save();
  const auto id = session->id();
  session->endSession();
  // The program started again reads the store as the killed one left it.
  auto relaunchedStore = openModelContainer();
  auto& relaunchedContext = relaunchedStore->mainContext();
  ASSERT_NE(BlockedProfileSession::mostRecentActiveSession(relaunchedContext), nullptr);

  StrategyManager relaunched;
  relaunched.loadActiveSession(relaunchedContext);

  EXPECT_EQ(relaunched.activeSession.get(), nullptr);
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(relaunchedContext), nullptr);
  EXPECT_FALSE(restrictionsApplied());
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  auto stored = BlockedProfileSession::findSession(id, relaunchedContext);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->endTime());
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty()) << "the import took the end";
}

// A stop the store took leaves nothing behind in the app group for the next import.
TEST_F(RestrictionReconcileTest, AStopTheStoreTookLeavesNoEndToImport) {
  auto session = startManual(manualProfile());
  session->endSession();
  ASSERT_EQ(SharedData::completedScheduleSessions().size(), 1u);
  context().save();
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
}

TEST_F(RestrictionReconcileTest, ARunningSessionGetsItsRestrictionsAndItsRecordBack) {
  auto profile = manualProfile();
  auto session = startManual(profile);
  AppBlockerUtil().deactivateRestrictions();
  SharedData::setActiveScheduleSession(std::nullopt);

  manager.loadActiveSession(context());

  EXPECT_TRUE(restrictionsApplied());
  auto record = SharedData::activeScheduleSession();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, session->id());
  EXPECT_FALSE(record->endTime);
}

TEST_F(RestrictionReconcileTest, ABreakKeepsItsShieldsLiftedAndNothingRunningStaysUnrestricted) {
  auto profile = manualProfile();
  profile->setEnableBreaks(true);
  profile->setBreakTimeInMinutes(15);
  startManual(profile);
  manager.startBreak(context());
  ASSERT_FALSE(restrictionsApplied());

  manager.loadActiveSession(context());
  EXPECT_FALSE(restrictionsApplied()) << "a break in progress is not a lost restriction";

  manager.stopBreak(context());
  manager.stopBlocking(context());
  drain();
  manager.loadActiveSession(context());
  EXPECT_FALSE(restrictionsApplied());
}

}  // namespace
}  // namespace murvi::testing
