// All-time figures of one profile.
#include "app/insights/profile_insights_util.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/data/model_container.h"
#include "platform/data/persistent_model.h"
#include "tests/app/insights/insights_fixture.h"

namespace murvi {
namespace {

using ProfileInsightsUtilTest = testing::InsightsFixture;

// A running session counts for nothing, not even its 300 used break seconds, so the figures equal
// a default-made object.
TEST_F(ProfileInsightsUtilTest, NoCompletedSessionLeavesTheOptionalFiguresAbsent) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 5, 9), std::nullopt, 300);
  ProfileInsightsUtil util(profile);
  EXPECT_EQ(util.metrics.get(), ProfileInsightsMetrics{});
  EXPECT_FALSE(util.startDate);
  EXPECT_FALSE(util.endDate);
}

// The lengths are 30, 60 and 90 minutes: 10800 s in total, 3600 s on average. One session has used
// break seconds, so the average break is 600 / 1.
TEST_F(ProfileInsightsUtilTest, FiguresOfThreeSessionsAndTheirBreaks) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 1, 9), at2026(3, 1, 9, 30));
  auto withBreaks = addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10), 600);
  addSession(profile, at2026(3, 3, 9), at2026(3, 3, 10, 30), 0);
  ProfileInsightsUtil util(profile);

  ProfileInsightsMetrics expected;
  expected.totalCompletedSessions = 3;
  expected.totalFocusTime = 10800;
  expected.totalBreakTime = 600;
  expected.averageSessionDuration = 3600;
  expected.longestSessionDuration = 5400;
  expected.shortestSessionDuration = 1800;
  expected.totalBreaksTaken = 1;
  expected.averageBreakDuration = 600;
  expected.sessionsWithBreaks = 1;
  expected.sessionsWithoutBreaks = 2;
  EXPECT_EQ(util.metrics.get(), expected);

  // Figures are fixed at creation: a later session changes only a new object's.
  addSession(profile, at2026(3, 4, 9), at2026(3, 4, 11));
  EXPECT_EQ(util.metrics->totalCompletedSessions, 3);
  // Three earlier sessions and the new one; the object made before it still says 3.
  EXPECT_EQ(ProfileInsightsUtil(profile).metrics->totalCompletedSessions, 4);
  // A session that took two breaks counts once, with its whole break time.
  withBreaks->setBreakStartTime(at2026(3, 2, 9, 40));
  withBreaks->setBreakEndTime(at2026(3, 2, 9, 55));
  auto again = ProfileInsightsUtil::computeMetrics(*profile, std::nullopt, std::nullopt);
  // The break from 09:40 to 09:55 lasts 900 s, more than the 600 s used. The larger value counts,
  // not their sum of 1500.
  EXPECT_EQ(again.totalBreaksTaken, 1);
  EXPECT_DOUBLE_EQ(again.totalBreakTime, 900);
}

// The lower bound is inclusive: the session starting exactly at 2 March 09:00 counts, that of 1
// March does not. The third ends an hour before it starts, and its length stays negative, so 3600
// - 3600 gives a total of 0.
TEST_F(ProfileInsightsUtilTest, BoundsKeepSessionsStartedAndEndedInside) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 1, 9), at2026(3, 1, 10));
  addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10));
  addSession(profile, at2026(3, 3, 9), at2026(3, 3, 8));  // ends before it starts
  auto m = ProfileInsightsUtil::computeMetrics(*profile, at2026(3, 2, 9), at2026(3, 3, 9));
  EXPECT_EQ(m.totalCompletedSessions, 2);
  EXPECT_DOUBLE_EQ(m.totalFocusTime, 0);
  EXPECT_DOUBLE_EQ(*m.shortestSessionDuration, -3600);
}

// The figures must come from the store without reading a property of a session object. Sessions
// with an open break, a finished break and no break show that the break rules hold there too.
TEST_F(ProfileInsightsUtilTest, SavedHistoryIsMeasuredWithoutMakingASessionObject) {
  auto profile = addProfile("Work");
  auto other = addProfile("Study");
  addSession(profile, at2026(3, 1, 9), at2026(3, 1, 9, 30));
  // A break still open when the session ended runs to its end: 300 used + 10 minutes.
  auto openBreak = addSession(profile, at2026(3, 2, 9), at2026(3, 2, 10), 300);
  openBreak->setBreakStartTime(at2026(3, 2, 9, 50));
  // A finished break longer than the used seconds counts as itself: 15 minutes.
  auto finished = addSession(profile, at2026(3, 3, 9), at2026(3, 3, 10, 30), 60);
  finished->setBreakStartTime(at2026(3, 3, 9, 40));
  finished->setBreakEndTime(at2026(3, 3, 9, 55));
  // The running session and the other profile's session are there to be left out of the figures.
  addSession(profile, at2026(3, 5, 9), std::nullopt, 120);  // running
  addSession(other, at2026(3, 1, 8), at2026(3, 1, 12), 600);
  context().save();

  int sessionsRead = 0;
  ProfileInsightsMetrics measured;
  {
    // The callback hears of model reads while this scope lives. The inner block ends it before the
    // checks, so reads made by the test itself are not counted.
    platform::data::PersistentModel::AccessScope reads(
        [&sessionsRead](const platform::data::PersistentModel& model, std::size_t) {
          if (model.entity().name == "BlockedProfileSession") ++sessionsRead;
        });
    measured = ProfileInsightsUtil(profile).metrics.get();
  }
  EXPECT_EQ(sessionsRead, 0);

  ProfileInsightsMetrics expected;
  expected.totalCompletedSessions = 3;
  expected.totalFocusTime = 10800;
  // 900 s from the open break (300 used + 600 until the end) and 900 s from the finished one, so
  // two breaks average 900.
  expected.totalBreakTime = 1800;
  expected.averageSessionDuration = 3600;
  expected.longestSessionDuration = 5400;
  expected.shortestSessionDuration = 1800;
  expected.totalBreaksTaken = 2;
  expected.averageBreakDuration = 900;
  expected.sessionsWithBreaks = 2;
  expected.sessionsWithoutBreaks = 1;
  EXPECT_EQ(measured, expected);

  // Unsaved changes are measured too: a deletion not yet saved leaves the figures at once.
  context().deleteModel(finished);
  auto afterDelete = ProfileInsightsUtil::computeMetrics(*profile, std::nullopt, std::nullopt);
  // What remains is 30 and 60 minutes of focus and the 900 s of the open break.
  EXPECT_EQ(afterDelete.totalCompletedSessions, 2);
  EXPECT_DOUBLE_EQ(afterDelete.totalFocusTime, 5400);
  EXPECT_DOUBLE_EQ(afterDelete.totalBreakTime, 900);
  // Bounds apply to saved history as to objects.
  context().save();
  auto bounded = ProfileInsightsUtil::computeMetrics(*profile, at2026(3, 2, 0), at2026(3, 4, 0));
  // The session of 1 March starts before the lower bound, and that of 3 March is deleted, which
  // leaves one hour.
  EXPECT_EQ(bounded.totalCompletedSessions, 1);
  EXPECT_DOUBLE_EQ(bounded.totalFocusTime, 3600);
}

// Counts the statements the store starts that read sessions.
struct SessionReads {
  // SQLite calls the traced function when a statement starts to run and passes it this object's
  // address. The object must therefore stay where it is while tracing. A connection holds one
  // trace function, so a second counter on it would replace the first.
  explicit SessionReads(platform::data::ModelContainer& container)
      : db(container.database().handle()) {
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* statement, void*) {
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          // Matches on the SQL text, so a DELETE FROM on this table would be counted as well; the
          // test using it deletes nothing while it counts.
          if (sql && std::string(sql).find("FROM \"BlockedProfileSession\"") != std::string::npos)
            ++static_cast<SessionReads*>(self)->count;
          return 0;
        },
        this);
  }
  // Removes the trace before the object goes, or the connection would call into a dead one. The
  // handle belongs to the container, which must still be open here.
  ~SessionReads() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
  sqlite3* db;
  int count = 0;
};

// Each call makes a new object, so an unchanged count shows that the figures are kept beyond a
// single object's life.
TEST_F(ProfileInsightsUtilTest, FiguresReadAgainFromAnUnchangedStoreAreNotReadTwice) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 1, 9), at2026(3, 1, 10));
  context().save();
  SessionReads reads(*container);
  EXPECT_EQ(ProfileInsightsUtil(profile).metrics->totalCompletedSessions, 1);
  // The first request starts one statement on the sessions, the second none.
  EXPECT_EQ(reads.count, 1);
  EXPECT_EQ(ProfileInsightsUtil(profile).metrics->totalCompletedSessions, 1);
  EXPECT_EQ(reads.count, 1);
  // Other bounds are other figures.
  auto bounded = ProfileInsightsUtil::computeMetrics(*profile, at2026(3, 2, 0), std::nullopt);
  // The session of 1 March lies before the bound. The figures kept without bounds would say 1, so
  // they must not answer this request, and a second read follows.
  EXPECT_EQ(bounded.totalCompletedSessions, 0);
  EXPECT_EQ(reads.count, 2);
}

// Kept figures must not outlive a change to the store, whether it comes from a save here, a
// deletion or another connection.
TEST_F(ProfileInsightsUtilTest, FiguresReadAgainSeeEveryWriteToTheStore) {
  auto profile = addProfile("Work");
  auto other = addProfile("Study");
  auto first = addSession(profile, at2026(3, 1, 9), at2026(3, 1, 10));
  context().save();
  // Makes a new object each time, because the figures of an existing one never change.
  auto figures = [&profile] { return ProfileInsightsUtil(profile).metrics.get(); };
  EXPECT_EQ(figures().totalCompletedSessions, 1);
  EXPECT_DOUBLE_EQ(figures().totalFocusTime, 3600);

  // A save of this program.
  addSession(profile, at2026(3, 2, 9), at2026(3, 2, 11), 300);
  context().save();
  EXPECT_EQ(figures().totalCompletedSessions, 2);
  // One hour and two hours; the 300 s of breaks are reported apart and not taken off.
  EXPECT_DOUBLE_EQ(figures().totalFocusTime, 3 * 3600);
  EXPECT_DOUBLE_EQ(figures().totalBreakTime, 300);

  // Another profile's figures are its own, and asking for them forgets none of the first's.
  EXPECT_EQ(ProfileInsightsUtil(other).metrics->totalCompletedSessions, 0);
  context().deleteModel(first);
  context().save();
  // The deleted session takes its hour with it and leaves the two-hour one.
  EXPECT_EQ(figures().totalCompletedSessions, 1);
  EXPECT_DOUBLE_EQ(figures().totalFocusTime, 2 * 3600);

  // A write of another program, through a connection of its own.
  auto elsewhere = openModelContainer();
  // The profile is looked up again in the second container's context, so the new session belongs
  // to that context and is written by its save.
  auto theirs = BlockedProfiles::findProfile(profile->id(), elsewhere->mainContext());
  ASSERT_TRUE(theirs);
  auto session = BlockedProfileSession::create("tag", theirs, false);
  session->setStartTime(at2026(3, 3, 9));
  session->setEndTime(at2026(3, 3, 9, 30));
  elsewhere->mainContext().save();
  // The first context has neither saved nor changed anything since, yet it must notice the write:
  // two hours and the new half hour.
  EXPECT_EQ(figures().totalCompletedSessions, 2);
  EXPECT_DOUBLE_EQ(figures().totalFocusTime, 2.5 * 3600);
}

}  // namespace
}  // namespace murvi
