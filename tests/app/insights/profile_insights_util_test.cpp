// All-time figures of one profile.
#include "app/insights/profile_insights_util.h"

#include <gtest/gtest.h>

#include "tests/app/insights/insights_fixture.h"

namespace murvi {
namespace {

using ProfileInsightsUtilTest = testing::InsightsFixture;

TEST_F(ProfileInsightsUtilTest, NoCompletedSessionLeavesTheOptionalFiguresAbsent) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 5, 9), std::nullopt, 300);
  ProfileInsightsUtil util(profile);
  EXPECT_EQ(util.metrics.get(), ProfileInsightsMetrics{});
  EXPECT_FALSE(util.startDate);
  EXPECT_FALSE(util.endDate);
}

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
  EXPECT_EQ(ProfileInsightsUtil(profile).metrics->totalCompletedSessions, 4);
  // A session that took two breaks counts once, with its whole break time.
  withBreaks->setBreakStartTime(at2026(3, 2, 9, 40));
  withBreaks->setBreakEndTime(at2026(3, 2, 9, 55));
  auto again = ProfileInsightsUtil::computeMetrics(*profile, std::nullopt, std::nullopt);
  EXPECT_EQ(again.totalBreaksTaken, 1);
  EXPECT_DOUBLE_EQ(again.totalBreakTime, 900);
}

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

}  // namespace
}  // namespace murvi
