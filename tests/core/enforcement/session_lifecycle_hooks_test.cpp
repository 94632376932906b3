/*
 * Checks what a session's start and end do to the stored temporary-access data. The start hook
 * clears leftover grants and, for a temporary-access strategy, stores an allowance state built
 * from the strategy settings. The end handler removes the state and the grants of its own session
 * only. The clock is frozen at kStart, so stored dates can be compared exactly.
 */
#include "core/enforcement/session_lifecycle_hooks.h"

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/enforcement/soft_unblock_session_lifecycle_handler.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {

using platform::foundation::Date;
using platform::foundation::ScopedDeviceDirectory;
using platform::foundation::ScopedFrozenClock;
using platform::foundation::UUID;

const Date kStart(700000000);
const std::string kSession = "5A2B3C4D-0000-4000-8000-000000000003";

BlockingSessionLifecycleContext context(
    std::optional<std::string> strategy, const char* settings,
    UUID profile = *UUID::fromString("0E3F4A6B-1C2D-4E5F-8A9B-0C1D2E3F4A5B")) {
  std::optional<platform::foundation::Data> data;
  // Null settings mean no data at all, which is a different input from data that does not decode;
  // the table has a row for both.
  if (settings) data = platform::foundation::dataFromString(settings);
  return {std::move(strategy), data, kSession, profile, kStart};
}

void storeGrant(const std::string& session, const UUID& profile) {
  SoftUnblockGrant g{
      UUID(),
      session,
      profile,
      SoftUnblockResource::application(platform::screentime::ApplicationToken::forIdentifier("a")),
      kStart,
      kStart.addingTimeInterval(600)};
  // Writes the entry straight into the suite instead of through recordGrant, so a grant can be
  // stored for a session that is not the active one.
  SoftUnblockGrantStore::suite().set(SoftUnblockGrantStore::grantKey(session, g.id),
                                     platform::foundation::encodeToData(g));
}

TEST(SessionLifecycleHooks, StartGivesATemporaryAccessSessionItsAllowance) {
  struct Case {
    const char* strategy;
    const char* settings;
    std::optional<std::int64_t> maximum;  // none: no state stored
    std::optional<std::int64_t> resetHours;
  };
  // Missing or unreadable settings give 3 unblocks. A count beyond the limits is moved to the
  // nearer one, so 0 becomes 1 and 25 becomes 10. Reset hours are not moved: 0 and 25 mean no
  // reset, while 24 is kept.
  const std::vector<Case> cases = {
      {"ManualBlockingStrategy",
       R"({"accessDurationInMinutes":15,"maximumUnblockCount":5})",
       {},
       {}},
      {"NFCSoftUnblockBlockingStrategy", nullptr, 3, {}},
      {"QRSoftUnblockBlockingStrategy", "not json", 3, {}},
      {"QRSoftUnblockBlockingStrategy",
       R"({"accessDurationInMinutes":15,"maximumUnblockCount":0})",
       1,
       {}},
      {"QRSoftUnblockBlockingStrategy",
       R"({"accessDurationInMinutes":15,"maximumUnblockCount":25,"allowanceResetIntervalInHours":25})",
       10,
       {}},
      {"NFCSoftUnblockBlockingStrategy",
       R"({"accessDurationInMinutes":15,"maximumUnblockCount":4,"allowanceResetIntervalInHours":0})",
       4,
       {}},
      {"NFCSoftUnblockBlockingStrategy",
       R"({"accessDurationInMinutes":15,"maximumUnblockCount":4,"allowanceResetIntervalInHours":24})",
       4, 24},
  };
  for (const auto& c : cases) {
    ScopedDeviceDirectory device;
    ScopedFrozenClock clock(kStart);
    // A grant left by an earlier session must be gone after any start in the table, also for the
    // manual strategy, which stores no state of its own.
    storeGrant("EARLIER", UUID());
    runSessionStartedHook(context(c.strategy, c.settings));
    auto snapshot = SoftUnblockGrantStore::debugSnapshot();
    EXPECT_EQ(snapshot.storedGrantEntryCount, 0) << c.strategy;
    if (!c.maximum) {
      EXPECT_FALSE(snapshot.hasStoredActiveSession) << c.strategy;
      continue;
    }
    ASSERT_TRUE(snapshot.activeSession) << c.strategy << " " << (c.settings ? c.settings : "");
    SoftUnblockSessionState expected;
    expected.sessionId = kSession;
    expected.profileId = context(c.strategy, c.settings).profileId;
    expected.maximumUnblockCount = *c.maximum;
    expected.allowanceResetIntervalInHours = c.resetHours;
    expected.allowanceWindowStartedAt = kStart;
    if (c.resetHours)
      expected.nextAllowanceResetAt = kStart.addingTimeInterval(*c.resetHours * 3600.0);
    EXPECT_EQ(*snapshot.activeSession, expected) << c.settings;
  }
}

TEST(SessionLifecycleHooks, EndTakesOnlyItsOwnSessionsGrantsAndState) {
  ScopedDeviceDirectory device;
  ScopedFrozenClock clock(kStart);
  auto ctx = context("NFCSoftUnblockBlockingStrategy", nullptr);
  runSessionStartedHook(ctx);
  storeGrant(kSession, ctx.profileId);
  storeGrant("OTHER-SESSION", ctx.profileId);

  // Same session, another profile: nothing changes.
  int stops = 0;
  // The second callback receives a session id and is counted here: it must run once for the
  // matching end and not at all when the profile differs.
  SoftUnblockSessionLifecycleHandler spy([] {}, [&](const std::string&) { ++stops; });
  spy.sessionEnded(context("NFCSoftUnblockBlockingStrategy", nullptr, UUID()));
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(SoftUnblockGrantStore::debugSnapshot().storedGrantEntryCount, 2);

  spy.sessionEnded(ctx);
  EXPECT_EQ(stops, 1);
  auto snapshot = SoftUnblockGrantStore::debugSnapshot();
  EXPECT_FALSE(snapshot.hasStoredActiveSession);
  // Both stored grants belong to the same profile, so the one that survives shows that removal
  // goes by session id and not by profile.
  ASSERT_EQ(snapshot.grants.size(), 1u);
  EXPECT_EQ(snapshot.grants[0].sessionId, "OTHER-SESSION");
}

}  // namespace
}  // namespace murvi
