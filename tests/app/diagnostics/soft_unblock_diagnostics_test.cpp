// The temporary-access picture: what taking it stores; its grant checks; the interval rules.
#include "app/diagnostics/soft_unblock_diagnostics.h"

#include <gtest/gtest.h>

#include "app/diagnostics/device_activities_debug_card.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "tests/app/diagnostics/diagnostics_fixture.h"

namespace murvi {
namespace {

using platform::foundation::Clock;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityName;

using SoftUnblockDiagnosticsTest = testing::DiagnosticsFixture;

// Taking the picture reads the state as every program does: a due window is renewed and stored.
TEST_F(SoftUnblockDiagnosticsTest, ADueAllowanceWindowIsShownRenewedAndSaved) {
  SoftUnblockSessionState state;
  state.sessionId = "S";
  state.profileId = UUID();
  // All 3 unblocks are used up in a one-hour window that ran from 7:00 to 8:00. The clock reads
  // 10:00, so the reset is two hours overdue; the renewed window starts at 10:00 with none used
  // and next resets at 11:00.
  state.maximumUnblockCount = 3;
  state.usedUnblockCount = 3;
  state.allowanceResetIntervalInHours = 1;
  state.allowanceWindowStartedAt = at2026(3, 5, 7);
  state.nextAllowanceResetAt = at2026(3, 5, 8);
  SoftUnblockGrantStore::saveActiveSessionState(state);

  const auto d = SoftUnblockDiagnostics::capture(Clock::now(), {});
  ASSERT_TRUE(d.store.activeSession);
  EXPECT_EQ(d.store.activeSession->usedUnblockCount, 0);
  EXPECT_EQ(d.store.activeSession->allowanceWindowStartedAt, at2026(3, 5, 10));
  EXPECT_EQ(d.remainingUnblocks(), 3);
  // Reads the stored bytes themselves, because the checks above would also pass if the renewal had
  // been made only in the captured copy.
  auto saved = SoftUnblockGrantStore::suite().data(SoftUnblockGrantStore::kActiveSessionKey);
  ASSERT_TRUE(saved);
  auto stored = platform::foundation::decodeFromData<SoftUnblockSessionState>(*saved);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->usedUnblockCount, 0);
  EXPECT_EQ(stored->allowanceWindowStartedAt, at2026(3, 5, 10));
  EXPECT_EQ(stored->nextAllowanceResetAt, at2026(3, 5, 11));
  EXPECT_NE(d.markdownReport().find("- **Used Unblocks:** 0\n- **Remaining Unblocks:** 3\n"),
            std::string::npos);
}

TEST_F(SoftUnblockDiagnosticsTest, GrantChecksCountExpiredOrphanedAndEffectiveGrants) {
  SoftUnblockDiagnostics d;
  // The picture is filled in by hand and not captured, and the grant checks measure expiry against
  // this moment.
  d.capturedAt = at2026(3, 5, 10);
  const UUID profile, other;
  d.store.activeSession = SoftUnblockSessionState{};
  d.store.activeSession->sessionId = "S";
  d.store.activeSession->profileId = profile;
  auto grant = [&](std::string session, UUID owner, int expiresHour) {
    return SoftUnblockGrant{UUID(),
                            std::move(session),
                            owner,
                            SoftUnblockResource::category(
                                platform::screentime::ActivityCategoryToken::forIdentifier("c")),
                            at2026(3, 5, 9),
                            at2026(3, 5, expiresHour)};
  };
  // The first grant is the effective one. The second expires at 10:00, the capture itself, and
  // counts as expired. The third belongs to another profile and is orphaned. The fourth is from
  // session T and ended at 9:00, so it is both expired and orphaned; the three counts therefore
  // add up to 5 for 4 grants.
  d.store.grants = {grant("S", profile, 11), grant("S", profile, 10), grant("S", other, 11),
                    grant("T", profile, 9)};
  EXPECT_EQ(d.effectiveGrantCount(), 1);
  EXPECT_EQ(d.expiredGrantCount(), 2);   // one expires exactly at the capture
  EXPECT_EQ(d.orphanedGrantCount(), 2);  // another profile, another session (also expired)
  const auto& g = d.store.grants[0];
  const auto name = DeviceActivityName("SoftUnblockGrantTimerActivity:" + profile.uuidString() +
                                       "|S|" + g.id.uuidString());
  EXPECT_TRUE(d.hasStoredGrant(name));
  // Without the grant ID at its end the name points to no grant, even though the profile and
  // session are right.
  EXPECT_FALSE(d.hasStoredGrant(
      DeviceActivityName("SoftUnblockGrantTimerActivity:" + profile.uuidString() + "|S")));
  EXPECT_FALSE(d.sharedSessionMatches());
}

TEST(DeviceActivityRules, KindsAndProfileMatches) {
  // The ID holds letters so that its upper and lower case forms differ as text.
  const UUID profile = *UUID::fromString("ABCDEF12-2222-4333-8444-55555555AAAA");
  const std::string p = "ABCDEF12-2222-4333-8444-55555555AAAA",
                    lower = "abcdef12-2222-4333-8444-55555555aaaa";
  struct Case {
    std::string name, type;
    bool matches;
  };
  // The label follows from the exact prefix alone, so a timer for another profile keeps its label,
  // and a bare UUID is the legacy schedule timer. The match also needs the profile's ID, and for a
  // grant timer the full three parts: without the grant ID it is still labelled but matches no
  // profile.
  const Case cases[] = {
      {"StrategyTimerActivity:" + p, "Strategy Timer", true},
      {"StrategyTimerActivity:" + UUID().uuidString(), "Strategy Timer", false},
      {"BreakScheduleActivity:" + p, "Break Timer", true},
      {"PauseScheduleActivity:" + p, "Pause Timer", true},
      {"ScheduleTimerActivity:" + p, "Schedule Timer", true},
      {p, "Schedule Timer (Legacy)", true},
      // The profile's UUID in lower case still parses, but names are compared exactly.
      {lower, "Schedule Timer (Legacy)", false},
      {"StrategyTimerActivity:" + lower, "Strategy Timer", false},
      {"aaaaaaaa-2222-3333-4444-555555555555", "Schedule Timer (Legacy)", false},
      {"SoftUnblockGrantTimerActivity:" + p + "|S|" + UUID().uuidString(),
       "Soft Unblock Grant Timer", true},
      {"SoftUnblockGrantTimerActivity:" + p + "|S", "Soft Unblock Grant Timer", false},
      {"softunblockgranttimeractivity:" + p, "Unknown", false},
      {"Something", "Unknown", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activityTypeLabel(DeviceActivityName(c.name)), c.type) << c.name;
    EXPECT_EQ(activityMatchesProfile(DeviceActivityName(c.name), profile), c.matches) << c.name;
  }
}

TEST(SoftUnblockFingerprint, IsTheFnvHashOfTheTokensJson) {
  // The result is 16 hex digits, a 64-bit hash, followed by the number of bytes. The full debug
  // report expects the same string for this token, so a change to the hash or to the way a token
  // is encoded has to be made in both tests.
  EXPECT_EQ(SoftUnblockDiagnostics::tokenFingerprint(SoftUnblockResource::application(
                platform::screentime::ApplicationToken::forIdentifier("chat"))),
            "12a4b6b8e0079d49 (19 bytes)");
}

}  // namespace
}  // namespace murvi
