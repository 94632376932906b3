/*
 * Counts opens within a time window and moves that window forward on demand. Nothing here runs by
 * itself: refreshAllowanceIfNeeded has to be called with the current time first, because the
 * remaining count and the window test read the stored members as they are and would otherwise
 * answer for a window already over.
 */
#include "core/model/soft_unblock_session_state.h"

#include <cmath>

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Date;
using foundation::Json;
using foundation::UUID;

bool SoftUnblockSessionState::refreshAllowanceIfNeeded(Date now) {
  // Reading accepts either member without the other, so both are tested before either is
  // dereferenced.
  if (!allowanceResetIntervalInHours || !nextAllowanceResetAt) return false;
  // No writer stores a window of zero or fewer hours; should one arrive anyway, the window
  // simply never renews rather than dividing by zero.
  if (*allowanceResetIntervalInHours <= 0) return false;
  // A time equal to the reset passes on: k is then 0 and the new window starts at the reset
  // itself.
  if (now < *nextAllowanceResetAt) return false;

  const double interval = static_cast<double>(*allowanceResetIntervalInHours) * 3600.0;
  const Date reset = *nextAllowanceResetAt;
  // Whole windows missed since the reset. With 6 hours, a reset at 12:00 and now 01:00 the next
  // day, 13 / 6 floors to 2: the window starts at 00:00 and the next reset is 06:00.
  const double k = std::floor(now.timeIntervalSince(reset) / interval);
  allowanceWindowStartedAt = reset.addingTimeInterval(k * interval);
  nextAllowanceResetAt = reset.addingTimeInterval((k + 1) * interval);
  usedUnblockCount = 0;
  return true;
}

std::int64_t SoftUnblockSessionState::remainingUnblockCount() const {
  // A maximum of 3 with 5 used gives -2, reported as 0.
  auto left = maximumUnblockCount - usedUnblockCount;
  return left > 0 ? left : 0;
}

bool SoftUnblockSessionState::isInCurrentWindow(const SoftUnblockGrant& grant) const {
  // The start belongs to the window and the end does not, so a grant made exactly at the reset
  // counts for the next one.
  if (grant.createdAt < allowanceWindowStartedAt) return false;
  return !nextAllowanceResetAt || grant.createdAt < *nextAllowanceResetAt;
}

void to_json(Json& j, const SoftUnblockSessionState& s) {
  j = Json::object();
  coding::put(j, "sessionId", s.sessionId);
  coding::put(j, "profileId", s.profileId);
  coding::put(j, "maximumUnblockCount", s.maximumUnblockCount);
  coding::putIfPresent(j, "allowanceResetIntervalInHours", s.allowanceResetIntervalInHours);
  coding::put(j, "allowanceWindowStartedAt", s.allowanceWindowStartedAt);
  coding::putIfPresent(j, "nextAllowanceResetAt", s.nextAllowanceResetAt);
  coding::put(j, "usedUnblockCount", s.usedUnblockCount);
}

void from_json(const Json& j, SoftUnblockSessionState& s) {
  s.sessionId = coding::required<std::string>(j, "sessionId");
  s.profileId = coding::required<UUID>(j, "profileId");
  s.maximumUnblockCount = coding::required<std::int64_t>(j, "maximumUnblockCount");
  s.allowanceResetIntervalInHours =
      coding::optional<std::int64_t>(j, "allowanceResetIntervalInHours");
  s.allowanceWindowStartedAt = coding::required<Date>(j, "allowanceWindowStartedAt");
  s.nextAllowanceResetAt = coding::optional<Date>(j, "nextAllowanceResetAt");
  s.usedUnblockCount = coding::required<std::int64_t>(j, "usedUnblockCount");
}

}  // namespace murvi
