#pragma once
// The device-activity intervals of temporary-access grants: one one-shot interval per grant,
// named after its profile, session and grant, so the monitor extension can find the grant
// again, and so a session's grants can be stopped together.

#include <optional>
#include <string>

#include "core/model/soft_unblock_grant.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/device_activity_name.h"

namespace murvi {

class SoftUnblockGrantScheduler {
 public:
  static constexpr const char* kActivityPrefix = "SoftUnblockGrantTimerActivity:";

  struct ActivityIdentifiers {
    platform::foundation::UUID profileId;
    std::string sessionId;
    platform::foundation::UUID grantId;
    bool operator==(const ActivityIdentifiers&) const = default;
  };

  // "SoftUnblockGrantTimerActivity:" + profile + "|" + session + "|" + grant.
  static platform::screentime::DeviceActivityName activityName(const SoftUnblockGrant& grant);
  // Starts the grant's interval from today's midnight to its expiry (at least a minute from
  // now), as full dates. Throws what the center throws.
  static void schedule(const SoftUnblockGrant& grant);
  static std::optional<ActivityIdentifiers> parseActivityIdentifiers(
      const platform::screentime::DeviceActivityName& name);
  // Stops every grant interval, or only those of one session. Other intervals are never
  // touched; with nothing to stop the center is not called.
  static void stopGrantActivities(const std::optional<std::string>& sessionId = std::nullopt);
};

}  // namespace murvi
