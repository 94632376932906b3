/*
 * Turns a session and a profile snapshot into the companion's record, encodes it as JSON and puts
 * it in the iCloud key-value store. publishForSession takes the snapshots and calls publish, which
 * has make decide whether the pair counts as running; only then are the identifiers, domains and
 * state filled in. The JSON functions write the enums as the texts rawValue gives, so those texts
 * and the ones from_json accepts must change together.
 */
#include "core/model/active_profile_sync_record.h"

#include <algorithm>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/strategy_catalogue.h"
#include "core/model/trimmed_text.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/kv_store.h"
#include "platform/foundation/log.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Date;
using foundation::Json;
using foundation::UUID;
using DomainMode = ActiveProfileSyncRecord::DomainMode;
using State = ActiveProfileSyncRecord::State;

namespace {

foundation::Logger& logger() {
  static foundation::Logger log("com.murvi", "ActiveProfileSync");
  return log;
}

}  // namespace

std::string_view rawValue(DomainMode mode) {
  return mode == DomainMode::allowOnly ? "allowOnly" : "block";
}

std::string_view rawValue(State state) {
  switch (state) {
    case State::active:
      return "active";
    case State::breakActive:
      return "breakActive";
    case State::inactive:
      return "inactive";
    case State::paused:
      return "paused";
  }
  // The switch covers every enumerator; this is reached only by a value cast from outside the
  // enum.
  return "inactive";
}

State ActiveProfileSyncRecord::syncState(const SharedData::SessionSnapshot& session,
                                         const SharedData::ProfileSnapshot& profile) {
  // Tested first, so an open pause wins even when a break is open too. A pause with both a start
  // and an end is over and no longer counts.
  if (session.pauseStartTime && !session.pauseEndTime) return State::paused;
  if (!profile.enableBreaks) return State::active;
  // Such a strategy reports active even while a break start without an end is recorded in the
  // session.
  if (StrategyCatalogue::entryForProfile(profile.blockingStrategyId).isTemporaryAccess)
    return State::active;
  if (session.breakStartTime && !session.breakEndTime) return State::breakActive;
  return State::active;
}

std::vector<std::string> ActiveProfileSyncRecord::normalizedDomains(
    const std::vector<std::string>& domains) {
  std::vector<std::string> out;
  for (const auto& entry : domains) {
    // Trimming comes before the dots are removed, since a trailing space would hide them: "
    // Example.COM.. " becomes "example.com". An entry of dots alone ends up empty and is dropped.
    std::string domain = lowercased(trimmingWhitespaceAndNewlines(entry));
    while (!domain.empty() && domain.back() == '.') domain.pop_back();
    if (!domain.empty()) out.push_back(std::move(domain));
  }
  // unique removes only neighbouring duplicates, so the list has to be sorted first. Cleaning also
  // comes earlier, so that "A.com" and "a.com." merge into one entry.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

ActiveProfileSyncRecord ActiveProfileSyncRecord::make(
    const std::optional<SharedData::SessionSnapshot>& session,
    const std::optional<SharedData::ProfileSnapshot>& profile) {
  ActiveProfileSyncRecord record;
  record.updatedAt = foundation::Clock::now();
  // A session with an end time counts as not running, and an unset enableMacSync counts as off.
  // The identifier check keeps one profile's domains from being published under another's session.
  bool running = session && !session->endTime && profile &&
                 profile->id == session->blockedProfileId && profile->enableMacSync.value_or(false);
  // The untouched defaults are the inactive record: no identifiers, no domains, block mode, with
  // only the time set.
  if (!running) return record;

  record.profileId = profile->id;
  record.profileName = profile->name;
  record.sessionId = session->id;
  record.domains = normalizedDomains(profile->domains.value_or(std::vector<std::string>{}));
  record.domainMode = profile->enableAllowModeDomains ? DomainMode::allowOnly : DomainMode::block;
  record.state = syncState(*session, *profile);
  return record;
}

void ActiveProfileSyncRecord::publishForSession(
    const std::shared_ptr<BlockedProfileSession>& session) {
  if (!session) return publish(std::nullopt, std::nullopt);
  const auto profile = session->blockedProfile();
  // A session whose profile is gone passes no profile, which make turns into an inactive record.
  publish(session->snapshot(), profile ? std::optional(profile->snapshot()) : std::nullopt);
}

void ActiveProfileSyncRecord::publish(const std::optional<SharedData::SessionSnapshot>& session,
                                      const std::optional<SharedData::ProfileSnapshot>& profile) {
  auto record = make(session, profile);
  foundation::Data data;
  // Encoding finishes before the store is touched, so a failure here leaves the previously stored
  // record in place.
  try {
    data = foundation::encodeToData(record);
  } catch (const foundation::EncodingError&) {
    logger().error("Could not encode the profile sync record");
    return;
  }

  auto& store = foundation::UbiquitousKeyValueStore::defaultStore();
  // The value is set before synchronize is called, so that the request covers the new record.
  store.setData(data, kStoreKey);
  bool accepted = store.synchronize();
  logger().info("Profile sync update: state=" + std::string(rawValue(record.state)) +
                " bytes=" + std::to_string(data.size()) +
                " synchronizeAccepted=" + (accepted ? "true" : "false"));
  if (!accepted) {
    // The value stays set locally; the companion sees it once iCloud accepts the store.
    logger().error(
        "iCloud did not accept profile synchronization; check availability and entitlements");
  }
}

void to_json(Json& j, const ActiveProfileSyncRecord& r) {
  j = Json::object();
  coding::putIfPresent(j, "profileId", r.profileId);
  coding::putIfPresent(j, "profileName", r.profileName);
  coding::putIfPresent(j, "sessionId", r.sessionId);
  coding::put(j, "domains", r.domains);
  coding::put(j, "domainMode", std::string(rawValue(r.domainMode)));
  coding::put(j, "state", std::string(rawValue(r.state)));
  coding::put(j, "updatedAt", r.updatedAt);
}

// Fields are assigned as they are read, so when a later one throws, `r` is left partly overwritten
// and should be discarded.
void from_json(const Json& j, ActiveProfileSyncRecord& r) {
  r.profileId = coding::optional<UUID>(j, "profileId");
  r.profileName = coding::optional<std::string>(j, "profileName");
  r.sessionId = coding::optional<std::string>(j, "sessionId");
  r.domains = coding::value<std::vector<std::string>>(j, "domains", {});
  // A record without a mode reads as block, the struct's own default, but an unknown text is
  // refused and not mapped to it.
  auto mode = coding::value<std::string>(j, "domainMode", "block");
  if (mode == "allowOnly") {
    r.domainMode = DomainMode::allowOnly;
  } else if (mode == "block") {
    r.domainMode = DomainMode::block;
  } else {
    throw foundation::DecodingError("Cannot initialize DomainMode from invalid String value " +
                                    mode);
  }
  // Unlike the mode, the state has no fallback: it must be present and be one of the four texts.
  auto state = coding::required<std::string>(j, "state");
  if (state == "active") {
    r.state = State::active;
  } else if (state == "breakActive") {
    r.state = State::breakActive;
  } else if (state == "inactive") {
    r.state = State::inactive;
  } else if (state == "paused") {
    r.state = State::paused;
  } else {
    throw foundation::DecodingError("Cannot initialize State from invalid String value " + state);
  }
  r.updatedAt = coding::required<Date>(j, "updatedAt");
}

}  // namespace murvi
