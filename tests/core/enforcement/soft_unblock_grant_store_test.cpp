// The debug snapshot reads the allowance state as every program reads it: a due window is
// renewed and stored by the first read after the boundary, and by no later one in that window.
#include "core/enforcement/soft_unblock_grant_store.h"

#include <gtest/gtest.h>

#include "platform/foundation/json_coding.h"
#include "tests/support/device_fixture.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using test::utc;

class GrantStoreSnapshot : public DeviceFixture {};

TEST_F(GrantStoreSnapshot, TheFirstSnapshotAfterTheBoundaryStoresTheRenewedWindow) {
  SoftUnblockSessionState state;
  state.sessionId = "S";
  state.maximumUnblockCount = 3;
  state.usedUnblockCount = 3;
  state.allowanceResetIntervalInHours = 2;
  state.allowanceWindowStartedAt = utc(2026, 3, 5, 8);
  state.nextAllowanceResetAt = utc(2026, 3, 5, 10);
  SoftUnblockGrantStore::saveActiveSessionState(state);
  auto& suite = SoftUnblockGrantStore::suite();

  // 15:30: the windows of 10:00 and 12:00 have passed; the one of 14:00 holds the moment.
  auto renewed = state;
  renewed.usedUnblockCount = 0;
  renewed.allowanceWindowStartedAt = utc(2026, 3, 5, 14);
  renewed.nextAllowanceResetAt = utc(2026, 3, 5, 16);
  const auto snapshot = SoftUnblockGrantStore::debugSnapshot(utc(2026, 3, 5, 15, 30));
  EXPECT_TRUE(snapshot.hasStoredActiveSession);
  EXPECT_EQ(snapshot.activeSession, renewed);
  auto stored = suite.data(SoftUnblockGrantStore::kActiveSessionKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(foundation::decodeFromData<SoftUnblockSessionState>(*stored), renewed);

  // Again in the same window: nothing is written.
  const auto version = suite.version(SoftUnblockGrantStore::kActiveSessionKey);
  EXPECT_EQ(SoftUnblockGrantStore::debugSnapshot(utc(2026, 3, 5, 15, 45)).activeSession, renewed);
  EXPECT_EQ(suite.version(SoftUnblockGrantStore::kActiveSessionKey), version);
}

TEST_F(GrantStoreSnapshot, AnUnreadableStateIsShownAbsentAndLeftAsItWas) {
  auto& suite = SoftUnblockGrantStore::suite();
  const auto unreadable = foundation::dataFromString("{\"sessionId\":");
  suite.set(SoftUnblockGrantStore::kActiveSessionKey, unreadable);
  const auto snapshot = SoftUnblockGrantStore::debugSnapshot(utc(2026, 3, 5, 15));
  EXPECT_TRUE(snapshot.hasStoredActiveSession);
  EXPECT_EQ(snapshot.activeSession, std::nullopt);
  EXPECT_EQ(suite.data(SoftUnblockGrantStore::kActiveSessionKey), unreadable);
}

}  // namespace
}  // namespace murvi
