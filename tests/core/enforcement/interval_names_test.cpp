/*
 * Checks how activity names are written and read back. A name is split into a handler id and a
 * payload, and the id is then used to look up the handler object. Names for temporary-access
 * grants carry three pieces in the payload and are checked in both directions, built from a grant
 * and parsed back to the same identifiers.
 */
#include <gtest/gtest.h>

#include "core/enforcement/schedule_timer_activity.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/timer_activity_util.h"

namespace murvi {
namespace {

using platform::foundation::UUID;
using platform::screentime::DeviceActivityName;

const std::string P = "0E3F4A6B-1C2D-4E5F-8A9B-0C1D2E3F4A5B";

TEST(IntervalNames, ParseIntoHandlerAndProfile) {
  struct Case {
    std::string name, handler, profile;
    bool hasHandler;
  };
  // The split is at the first colon, so A:B:C gives A and B:C. With no colon, or with nothing on
  // one side of it, the whole string becomes the payload of ScheduleTimerActivity, colon included.
  // An unknown prefix still splits; only the lookup then yields null.
  const std::vector<Case> cases = {
      {P, "ScheduleTimerActivity", P, true},
      {"ScheduleTimerActivity:" + P, "ScheduleTimerActivity", P, true},
      {"StrategyTimerActivity:" + P, "StrategyTimerActivity", P, true},
      {"BreakScheduleActivity:" + P, "BreakScheduleActivity", P, true},
      {"PauseScheduleActivity:" + P, "PauseScheduleActivity", P, true},
      {":abc", "ScheduleTimerActivity", ":abc", true},
      {"abc:", "ScheduleTimerActivity", "abc:", true},
      {"SomethingElse:" + P, "SomethingElse", P, false},
      {"SoftUnblockGrantTimerActivity:" + P + "|S|" + P, "SoftUnblockGrantTimerActivity",
       P + "|S|" + P, true},
      {"A:B:C", "A", "B:C", false},
  };
  for (const auto& c : cases) {
    auto [handler, profile] = TimerActivityUtil::parseActivityName(DeviceActivityName(c.name));
    EXPECT_EQ(handler, c.handler) << c.name;
    EXPECT_EQ(profile, c.profile) << c.name;
    auto timer = TimerActivityUtil::timerActivity(handler);
    EXPECT_EQ(timer != nullptr, c.hasHandler) << c.name;
    if (timer) {
      EXPECT_EQ(timer->id(), handler);
    }
  }
}

TEST(IntervalNames, ScheduleActivitiesKeepsOnlyBareProfileUUIDs) {
  // The prefixed schedule name is dropped too, although parseActivityName gives it the same
  // handler and profile as the bare UUID.
  auto kept = ScheduleTimerActivity::scheduleActivities(
      {DeviceActivityName(P), DeviceActivityName("BreakScheduleActivity:" + P),
       DeviceActivityName("not-a-uuid"), DeviceActivityName("ScheduleTimerActivity:" + P)});
  EXPECT_EQ(kept, std::vector<DeviceActivityName>{DeviceActivityName(P)});
}

TEST(IntervalNames, GrantNamesParseBackOrNotAtAll) {
  SoftUnblockGrant grant;
  grant.profileId = *UUID::fromString(P);
  grant.sessionId = "5A2B3C4D-0000-4000-8000-000000000001";
  auto name = SoftUnblockGrantScheduler::activityName(grant);
  EXPECT_EQ(name.rawValue, "SoftUnblockGrantTimerActivity:" + P + "|" + grant.sessionId + "|" +
                               grant.id.uuidString());
  EXPECT_EQ(
      SoftUnblockGrantScheduler::parseActivityIdentifiers(name),
      (SoftUnblockGrantScheduler::ActivityIdentifiers{grant.profileId, grant.sessionId, grant.id}));

  const std::string G = grant.id.uuidString();
  // The prefix must match in case, the payload must have exactly three pieces, the session piece
  // may not be empty, and the outer two must be UUIDs. S|x makes four pieces, so the name is
  // refused rather than joined.
  for (const std::string& bad : {
           // The explicit std::string lets the braced list deduce one element type; a bare literal
           // here would not match the strings after it.
           std::string("SoftUnblockGrantTimerActivity"),
           "BreakScheduleActivity:" + P,
           "softUnblockGrantTimerActivity:" + P + "|S|" + G,
           "SoftUnblockGrantTimerActivity:" + P + "|" + G,
           "SoftUnblockGrantTimerActivity:" + P + "||" + G,
           "SoftUnblockGrantTimerActivity:nope|S|" + G,
           "SoftUnblockGrantTimerActivity:" + P + "|S|nope",
           "SoftUnblockGrantTimerActivity:" + P + "|S|x|" + G,
       }) {
    EXPECT_EQ(SoftUnblockGrantScheduler::parseActivityIdentifiers(DeviceActivityName(bad)),
              std::nullopt)
        << bad;
  }
  // A colon after the first stays inside the session piece.
  auto odd = SoftUnblockGrantScheduler::parseActivityIdentifiers(
      DeviceActivityName("SoftUnblockGrantTimerActivity:" + P + "|a:b|" + G));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->sessionId, "a:b");
}

}  // namespace
}  // namespace murvi
