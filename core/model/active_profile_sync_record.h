#pragma once
// The record the desktop companion reads from the iCloud key-value store to block the same web
// domains while a synced profile's session runs. Written on every publish, never read back
// here: only a running session of a profile with desktop sync on is published as running,
// everything else as inactive, so the companion stops blocking.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/shared_data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"
#include "platform/foundation/uuid.h"

namespace murvi {

class BlockedProfileSession;

struct ActiveProfileSyncRecord {
  enum class DomainMode { allowOnly, block };
  enum class State { active, breakActive, inactive, paused };

  static constexpr const char* kStoreKey = "activeProfileSyncRecord";

  std::optional<platform::foundation::UUID> profileId;
  std::optional<std::string> profileName;
  std::optional<std::string> sessionId;
  std::vector<std::string> domains;
  DomainMode domainMode = DomainMode::block;
  State state = State::inactive;
  platform::foundation::Date updatedAt;

  bool operator==(const ActiveProfileSyncRecord&) const = default;

  // The record for this pair at the device clock's now: running only when the session runs,
  // belongs to the profile and the profile syncs; inactive otherwise.
  static ActiveProfileSyncRecord make(const std::optional<SharedData::SessionSnapshot>& session,
                                      const std::optional<SharedData::ProfileSnapshot>& profile);
  // Builds the record, stores it and asks the store to synchronize. Failures are logged only.
  static void publish(const std::optional<SharedData::SessionSnapshot>& session,
                      const std::optional<SharedData::ProfileSnapshot>& profile);
  // `publish` for a session and its profile as they stand; without a session, an inactive
  // record.
  static void publishForSession(const std::shared_ptr<BlockedProfileSession>& session);
  // A pause outranks a break; breaks are not reported for profiles without breaks or with a
  // temporary-access strategy. Never gives `inactive`.
  static State syncState(const SharedData::SessionSnapshot& session,
                         const SharedData::ProfileSnapshot& profile);
  // Trimmed, lower-case, without trailing dots; empty entries dropped; unique and sorted.
  static std::vector<std::string> normalizedDomains(const std::vector<std::string>& domains);
};

std::string_view rawValue(ActiveProfileSyncRecord::DomainMode mode);
std::string_view rawValue(ActiveProfileSyncRecord::State state);

void to_json(platform::foundation::Json& j, const ActiveProfileSyncRecord& r);
void from_json(const platform::foundation::Json& j, ActiveProfileSyncRecord& r);

}  // namespace murvi
