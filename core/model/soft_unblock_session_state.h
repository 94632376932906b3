#pragma once
// The temporary-access allowance of the running session: how many opens a window holds, how
// many are used, and where the current window lies. At most one exists on a device.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/soft_unblock_grant.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/foundation/uuid.h"

namespace murvi {

struct SoftUnblockSessionState {
  std::string sessionId;
  platform::foundation::UUID profileId;
  std::int64_t maximumUnblockCount = 0;
  // Absent: the allowance never renews during the session.
  std::optional<std::int64_t> allowanceResetIntervalInHours;
  platform::foundation::Date allowanceWindowStartedAt;
  // Present exactly when the interval is.
  std::optional<platform::foundation::Date> nextAllowanceResetAt;
  std::int64_t usedUnblockCount = 0;

  bool operator==(const SoftUnblockSessionState&) const = default;

  // Moves to the window that contains `now` when the current one is over (windows stay on the
  // grid of the session start) and empties the used count. True when a new window began; the
  // caller then stores the state back.
  bool refreshAllowanceIfNeeded(platform::foundation::Date now);

  // Opens left in the current window, never below 0.
  std::int64_t remainingUnblockCount() const;
  // Only a grant made in the current window gives its open back when withdrawn.
  bool isInCurrentWindow(const SoftUnblockGrant& grant) const;
};

void to_json(platform::foundation::Json& j, const SoftUnblockSessionState& s);
void from_json(const platform::foundation::Json& j, SoftUnblockSessionState& s);

}  // namespace murvi
