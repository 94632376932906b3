#pragma once
// The temporary-access bookkeeping of the running session in the app-group suite: the one
// allowance state and one entry per granted open. Shared by the main program, the monitor
// extension and both shield extensions, which may run at the same moment: every
// read-modify-write (an allowance renewal, spending or giving back an open) is one transaction
// of the suite. Readers turn missing or unreadable data into absent values and report nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/soft_unblock_grant.h"
#include "core/model/soft_unblock_resource.h"
#include "core/model/soft_unblock_session_state.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/uuid.h"

namespace murvi {

class SoftUnblockGrantStore {
 public:
  static constexpr const char* kActiveSessionKey = "softUnblock.activeSession";
  static constexpr const char* kGrantKeyPrefix = "softUnblock.grant.";

  struct DebugSnapshot {
    std::optional<SoftUnblockSessionState> activeSession;
    bool hasStoredActiveSession = false;
    std::vector<SoftUnblockGrant> grants;  // earliest createdAt first
    std::int64_t storedGrantEntryCount = 0;
    std::vector<std::string> undecodableGrantKeys;  // ascending
    bool operator==(const DebugSnapshot&) const = default;
  };

  static platform::foundation::UserDefaults& suite();
  static std::string grantKey(const std::string& sessionId,
                              const platform::foundation::UUID& grantId);

  // Every load renews a due allowance window and stores the renewal at once.
  static std::optional<SoftUnblockSessionState> loadActiveSessionState(
      platform::foundation::Date now);
  static void saveActiveSessionState(const SoftUnblockSessionState& state);
  static bool isActiveSession(const std::string& sessionId,
                              const platform::foundation::UUID& profileId);
  static std::optional<SoftUnblockGrant> loadGrant(const std::string& sessionId,
                                                   const platform::foundation::UUID& grantId);
  // In the suite's key order; callers that need an order sort for themselves.
  static std::vector<SoftUnblockGrant> grantsForSession(const std::string& sessionId);
  static std::vector<SoftUnblockGrant> activeGrants(const platform::foundation::UUID& profileId,
                                                    platform::foundation::Date date);
  static bool isResourceGranted(const SoftUnblockResource& resource,
                                const platform::foundation::UUID& profileId,
                                platform::foundation::Date date);
  static bool recordGrant(const SoftUnblockGrant& grant);
  static void releaseGrant(const platform::foundation::UUID& grantId, const std::string& sessionId);
  static void removeGrants(const std::string& sessionId);
  static void clearAll();
  // What the store holds, as one read of the suite; the state as loadActiveSessionState gives
  // it, so a due allowance window is renewed as of `now` and stored.
  static DebugSnapshot debugSnapshot(platform::foundation::Date now);
  static DebugSnapshot debugSnapshot();  // as of the device clock's now
};

}  // namespace murvi
