/*
 * Gathers stored grants, profiles, shared snapshots and monitored activities into one value, then
 * answers questions about it and prints it as Markdown. capture() fills the fields, and the checks
 * and counts read those fields and measure expiry against capturedAt, so their answers do not
 * drift as time passes. markdownReport() runs four writers over one buffer, and these build on the
 * same checks. Schedules are the exception: they are looked up while the report is being written.
 */
#include "app/diagnostics/soft_unblock_diagnostics.h"

#include <unicode/coll.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>

#include "app/diagnostics/markdown_text.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/model/strategy_catalogue.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using platform::foundation::Date;
using platform::foundation::UUID;
using platform::screentime::DeviceActivityName;

namespace {

// grantActivities() recognises grant activities by this text at the start of their name, colon
// included. A change to the names given to scheduled grants has to be made here too, or they drop
// out of the card and the report.
constexpr const char* kGrantActivityPrefix = "SoftUnblockGrantTimerActivity:";

// Absent data and unreadable data both give nullopt. Callers that need to tell them apart look at
// the bytes as well, as writeStrategyData() does.
std::optional<SoftUnblockStrategyData> decode(
    const std::optional<platform::foundation::Data>& data) {
  if (!data) return std::nullopt;
  try {
    // Parsing and conversion to the settings type sit in the same try block, so malformed JSON and
    // JSON of the wrong shape end alike, and one bad profile does not stop the whole report.
    return platform::foundation::Json::parse(data->begin(), data->end())
        .get<SoftUnblockStrategyData>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string yesNoText(bool value) { return value ? "Yes" : "No"; }

// Ascending by the user's locale, ignoring case.
void sortByName(std::vector<SoftUnblockDiagnostics::ProfileConfiguration>& configurations) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(
      icu::Locale(platform::foundation::Locale::current().identifier().c_str()), status));
  // Without a collator the list keeps the order it came in, which is by profile id, since
  // capture() builds it from a sorted set.
  if (U_FAILURE(status) || !collator) return;
  // Secondary strength ignores case but still tells accents apart: "work" and "Work" tie, while
  // "cafe" and "café" do not. The stable sort leaves tied names in id order.
  collator->setStrength(icu::Collator::SECONDARY);
  std::stable_sort(configurations.begin(), configurations.end(), [&](const auto& a, const auto& b) {
    UErrorCode s = U_ZERO_ERROR;
    return collator->compareUTF8(a.name, b.name, s) == UCOL_LESS;
  });
}

}  // namespace

std::optional<SoftUnblockStrategyData>
SoftUnblockDiagnostics::ProfileConfiguration::decodedModelStrategyData() const {
  return decode(modelStrategyData);
}

std::optional<SoftUnblockStrategyData>
SoftUnblockDiagnostics::ProfileConfiguration::decodedSharedStrategyData() const {
  // A missing snapshot and a snapshot without strategy data both come out as nullopt.
  return sharedSnapshot ? decode(sharedSnapshot->strategyData) : std::nullopt;
}

bool SoftUnblockDiagnostics::ProfileConfiguration::strategyConfigurationMatches() const {
  // A missing snapshot counts as one with neither an identifier nor data.
  if (!sharedSnapshot) return !modelStrategyId && !modelStrategyData;
  // The data is compared in its stored form, not after decoding, so the same settings written with
  // their JSON keys in a different order count as a mismatch.
  return modelStrategyId == sharedSnapshot->blockingStrategyId &&
         modelStrategyData == sharedSnapshot->strategyData;
}

// Merges the two copies of each profile by id. Each source is first indexed by UUID, then the ids
// worth reporting are collected, and last one configuration is built for each id from whichever
// copies exist.
SoftUnblockDiagnostics SoftUnblockDiagnostics::capture(
    Date now, const std::vector<BlockedProfiles::Ptr>& profiles) {
  SoftUnblockDiagnostics d;
  d.capturedAt = now;
  d.store = SoftUnblockGrantStore::debugSnapshot(now);
  // Indexed by the snapshot's own id field, not by the key it was stored under, so that it can be
  // paired with a profile. If two snapshots carry the same id, the later one replaces the earlier.
  std::map<UUID, SharedData::ProfileSnapshot> snapshots;
  for (const auto& [key, snapshot] : SharedData::profileSnapshots())
    snapshots[snapshot.id] = snapshot;
  std::map<UUID, BlockedProfiles::Ptr> stored;
  // Null pointers are skipped here, so the loops below can dereference the entries without
  // checking.
  for (const auto& profile : profiles)
    if (profile) stored[profile->id()] = profile;

  // A profile is listed when either copy names a temporary-access strategy. One that was switched
  // to another strategy in the store but not yet in its snapshot therefore still appears, and its
  // mismatch can be seen. The set keeps a profile found in both copies from being listed twice.
  std::set<UUID> ids;
  for (const auto& [id, profile] : stored)
    if (StrategyCatalogue::entryForProfile(profile->blockingStrategyId()).isTemporaryAccess)
      ids.insert(id);
  for (const auto& [id, snapshot] : snapshots)
    if (StrategyCatalogue::entryForProfile(snapshot.blockingStrategyId).isTemporaryAccess)
      ids.insert(id);
  // The profile of the stored grant session is added whatever its strategy, so a session left
  // behind by a changed profile still has its settings shown.
  if (d.store.activeSession) ids.insert(d.store.activeSession->profileId);

  for (const auto& id : ids) {
    const auto profile = stored.find(id);
    const auto snapshot = snapshots.find(id);
    // Only the id taken from the grant session can be in neither map, as the others came from the
    // maps themselves. There is nothing to describe for it, so it gets no entry.
    if (profile == stored.end() && snapshot == snapshots.end()) continue;
    ProfileConfiguration c;
    c.id = id;
    if (profile != stored.end()) {
      c.name = profile->second->name();
      c.modelStrategyId = profile->second->blockingStrategyId();
      c.modelStrategyData = profile->second->strategyData();
    } else {
      // The name in the store wins when both copies exist. For a profile known only from its
      // snapshot, the model fields stay empty and are printed as "None".
      c.name = snapshot->second.name;
    }
    if (snapshot != snapshots.end()) c.sharedSnapshot = snapshot->second;
    d.profileConfigurations.push_back(std::move(c));
  }
  sortByName(d.profileConfigurations);
  d.sharedSession = SharedData::activeScheduleSession();
  // Activities of every kind are kept here; grantActivities() narrows them down when asked.
  d.activities = platform::screentime::DeviceActivityCenter().activities();
  return d;
}

std::vector<DeviceActivityName> SoftUnblockDiagnostics::grantActivities() const {
  std::vector<DeviceActivityName> out;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test that does not scan the rest of the name.
  for (const auto& a : activities)
    if (a.rawValue.rfind(kGrantActivityPrefix, 0) == 0) out.push_back(a);
  return out;
}

// Session and profile must both agree. Without a decoded active session nothing matches, so every
// stored grant then counts as orphaned and none as effective.
bool SoftUnblockDiagnostics::grantMatchesActiveSession(const SoftUnblockGrant& grant) const {
  const auto& state = store.activeSession;
  return state && grant.sessionId == state->sessionId && grant.profileId == state->profileId;
}

bool SoftUnblockDiagnostics::isExpired(const SoftUnblockGrant& grant) const {
  // The bound is inclusive: a grant that expires at exactly the capture time is already expired.
  return grant.expiresAt <= capturedAt;
}

int SoftUnblockDiagnostics::effectiveGrantCount() const {
  return static_cast<int>(
      std::count_if(store.grants.begin(), store.grants.end(),
                    [&](const auto& g) { return grantMatchesActiveSession(g) && !isExpired(g); }));
}

int SoftUnblockDiagnostics::expiredGrantCount() const {
  return static_cast<int>(std::count_if(store.grants.begin(), store.grants.end(),
                                        [&](const auto& g) { return isExpired(g); }));
}

// Expiry plays no part here, so a grant that is both expired and from another session is counted
// here and in expiredGrantCount().
int SoftUnblockDiagnostics::orphanedGrantCount() const {
  return static_cast<int>(
      std::count_if(store.grants.begin(), store.grants.end(),
                    [&](const auto& g) { return !grantMatchesActiveSession(g); }));
}

// All three identifiers in the activity's name must belong to the same grant; a matching grant id
// alone is not enough. A name that does not parse gives false.
bool SoftUnblockDiagnostics::hasStoredGrant(const DeviceActivityName& activity) const {
  const auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity);
  if (!parsed) return false;
  return std::any_of(store.grants.begin(), store.grants.end(), [&](const SoftUnblockGrant& g) {
    return g.id == parsed->grantId && g.sessionId == parsed->sessionId &&
           g.profileId == parsed->profileId;
  });
}

// nullopt means that no session could be read, which is different from 0, no opens left. A maximum
// of 3 with 5 used gives 0, not -2.
std::optional<std::int64_t> SoftUnblockDiagnostics::remainingUnblocks() const {
  if (!store.activeSession) return std::nullopt;
  return std::max<std::int64_t>(
      0, store.activeSession->maximumUnblockCount - store.activeSession->usedUnblockCount);
}

// False if either session is absent, and also if both are, so it does not by itself point to a
// conflict.
bool SoftUnblockDiagnostics::sharedSessionMatches() const {
  const auto& state = store.activeSession;
  return state && sharedSession && state->sessionId == sharedSession->id &&
         state->profileId == sharedSession->blockedProfileId;
}

// Lets a reader see whether two grants hold the same token without printing the token itself. The
// value depends on the encoded text, so a change in how tokens are encoded changes the fingerprint
// too.
std::string SoftUnblockDiagnostics::tokenFingerprint(const SoftUnblockResource& resource) {
  std::string encoded;
  try {
    platform::foundation::Json token;
    // Only the token held in the variant is encoded, not its kind, which is why the kind is
    // reported in a "Resource Type" line of its own.
    std::visit([&](const auto& t) { token = t; }, resource.value);
    encoded = token.dump();
  } catch (const std::exception&) {
    return "Encoding failed";
  }
  std::uint64_t hash = 14695981039346656037ull;
  // Bytes are taken as unsigned because a negative char would be sign-extended and flip the upper
  // bits of the hash. The XOR comes before the multiplication, as FNV-1a requires, and the product
  // wraps modulo 2^64.
  for (unsigned char byte : encoded) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  // The longest result is 16 hex digits, 9 fixed characters and a 20-digit length, 45 characters
  // plus the terminator, so 64 bytes are enough. Zero padding keeps the hash at 16 digits.
  char out[64];
  std::snprintf(out, sizeof out, "%016" PRIx64 " (%zu bytes)", hash, encoded.size());
  return out;
}

std::string SoftUnblockDiagnostics::dateText(Date date) {
  return platform::foundation::ISO8601DateFormatter::string(
      date, platform::foundation::TimeZone::gmt(), false);
}

std::string SoftUnblockDiagnostics::resetIntervalText(std::optional<std::int64_t> hours) {
  return hours ? "Every " + std::to_string(*hours) + " hours" : "Never";
}

std::string SoftUnblockDiagnostics::intervalBoundText(
    const platform::foundation::DateComponents& components) {
  // Without a year the components are a time of day, not a date: resolved, they would read as
  // a day of 1970.
  if (components.year || components.yearForWeekOfYear) {
    // If the calendar cannot resolve the components, control falls through to the listing below.
    if (auto date = platform::foundation::Calendar::current().date(components))
      return dateText(*date);
  }
  std::string text;
  auto part = [&](const char* name, std::optional<int> v) {
    // Unset components are left out and a space goes before each part but the first, so hour 14
    // and minute 30 give "hour: 14 minute: 30".
    if (v) text += (text.empty() ? "" : " ") + std::string(name) + ": " + std::to_string(*v);
  };
  part("year", components.year);
  part("month", components.month);
  part("day", components.day);
  part("hour", components.hour);
  part("minute", components.minute);
  part("second", components.second);
  // "empty" means that none of the six listed components is set; others, such as
  // yearForWeekOfYear, are not listed.
  return text.empty() ? "empty" : text;
}

namespace {

// The stored allowance, the shared session and the grant counts.
void writeSummary(Markdown& out, const SoftUnblockDiagnostics& d) {
  using D = SoftUnblockDiagnostics;
  const auto& state = d.store.activeSession;
  out.line("## Soft Unblock Diagnostics");
  out.blank();
  out.line("- **Captured At:** " + D::dateText(d.capturedAt));
  out.line("- **Stored Active Session Value:** " + yesNoText(d.store.hasStoredActiveSession));
  out.line("- **Active Session Decodable:** " + yesNoText(state.has_value()));
  if (state) {
    // Session ids, tags and profile names go through markdownText, while UUIDs, numbers and dates
    // are written as they are.
    out.line("- **Grant Session ID:** " + markdownText(state->sessionId));
    out.line("- **Grant Profile ID:** " + state->profileId.uuidString());
    out.line("- **Maximum Unblocks:** " + std::to_string(state->maximumUnblockCount));
    out.line("- **Used Unblocks:** " + std::to_string(state->usedUnblockCount));
    out.line("- **Remaining Unblocks:** " + std::to_string(*d.remainingUnblocks()));
    out.line("- **Allowance Reset Interval:** " +
             D::resetIntervalText(state->allowanceResetIntervalInHours));
    out.line("- **Allowance Window Started At:** " + D::dateText(state->allowanceWindowStartedAt));
    out.line("- **Next Allowance Reset At:** " + (state->nextAllowanceResetAt
                                                      ? D::dateText(*state->nextAllowanceResetAt)
                                                      : std::string("Never")));
  }
  if (!d.sharedSession) {
    out.line("- **Shared Session:** None");
  } else {
    out.line("- **Shared Session ID:** " + markdownText(d.sharedSession->id));
    out.line("- **Shared Session Profile ID:** " + d.sharedSession->blockedProfileId.uuidString());
    out.line("- **Shared Session Tag:** " + markdownText(d.sharedSession->tag));
    out.line("- **Shared Session Started At:** " + D::dateText(d.sharedSession->startTime));
    out.line("- **Grant/Shared Session Match:** " + yesNoText(d.sharedSessionMatches()));
  }
  out.line("- **Stored Grant Entries:** " + std::to_string(d.store.storedGrantEntryCount));
  out.line("- **Decoded Grants:** " + std::to_string(d.store.grants.size()));
  out.line("- **Effective Grants:** " + std::to_string(d.effectiveGrantCount()));
  out.line("- **Expired Grants:** " + std::to_string(d.expiredGrantCount()));
  out.line("- **Orphaned Grants:** " + std::to_string(d.orphanedGrantCount()));
  out.line("- **Undecodable Grants:** " + std::to_string(d.store.undecodableGrantKeys.size()));
  out.line("- **Grant Activities:** " + std::to_string(d.grantActivities().size()));
  out.blank();
}

// One copy of a profile's temporary-access settings, as stored and as decoded.
void writeStrategyData(Markdown& out, const std::string& label,
                       const std::optional<platform::foundation::Data>& bytes,
                       const std::optional<SoftUnblockStrategyData>& decoded) {
  out.line("- **" + label + " Strategy Data Bytes:** " +
           (bytes ? std::to_string(bytes->size()) : std::string("None")));
  out.line("- **" + label + " Strategy Data Decodable:** " + yesNoText(decoded.has_value()));
  // The size and the "Decodable" line are already out, so unreadable settings end here instead of
  // repeating a placeholder for each value.
  if (!decoded) return;
  out.line("- **" + label + " Access Duration:** " +
           std::to_string(decoded->accessDurationInMinutes) + " minutes");
  out.line("- **" + label + " Maximum Unblocks:** " + std::to_string(decoded->maximumUnblockCount));
  out.line("- **" + label + " Allowance Reset:** " +
           SoftUnblockDiagnostics::resetIntervalText(decoded->allowanceResetIntervalInHours));
}

// Each profile's settings in the store beside those in the app group.
void writeStrategyConfiguration(Markdown& out, const SoftUnblockDiagnostics& d) {
  out.line("### Strategy Configuration");
  out.blank();
  // No early return is needed: the loop below has nothing to run over when the list is empty.
  if (d.profileConfigurations.empty()) {
    out.line("No profiles use the soft-unblock strategy.");
    out.blank();
  }
  for (const auto& c : d.profileConfigurations) {
    out.line("#### " + markdownText(c.name));
    out.blank();
    out.line("- **Profile ID:** " + c.id.uuidString());
    out.line("- **Model Strategy ID:** " + c.modelStrategyId.value_or("None"));
    writeStrategyData(out, "Model", c.modelStrategyData, c.decodedModelStrategyData());
    out.line("- **Shared Snapshot Present:** " + yesNoText(c.sharedSnapshot.has_value()));
    out.line("- **Shared Strategy ID:** " +
             (c.sharedSnapshot ? c.sharedSnapshot->blockingStrategyId.value_or("None")
                               : std::string("None")));
    writeStrategyData(out, "Shared",
                      c.sharedSnapshot ? c.sharedSnapshot->strategyData : std::nullopt,
                      c.decodedSharedStrategyData());
    out.line("- **Model/Shared Configuration Match:** " +
             yesNoText(c.strategyConfigurationMatches()));
    out.blank();
  }
}

// Every decoded grant, and the keys of those that did not decode.
void writeStoredGrants(Markdown& out, const SoftUnblockDiagnostics& d) {
  using D = SoftUnblockDiagnostics;
  out.line("### Stored Grants");
  out.blank();
  if (d.store.grants.empty()) {
    out.line("No decodable grants are stored.");
    out.blank();
  }
  // Numbers start at 1 and only mark the position in this report; the grant ID is what identifies
  // a grant elsewhere.
  int number = 0;
  for (const auto& g : d.store.grants) {
    out.line("#### Grant " + std::to_string(++number));
    out.blank();
    out.line("- **Grant ID:** " + g.id.uuidString());
    out.line("- **Session ID:** " + markdownText(g.sessionId));
    out.line("- **Profile ID:** " + g.profileId.uuidString());
    out.line(std::string("- **Resource Type:** ") +
             (std::holds_alternative<platform::screentime::ApplicationToken>(g.resource.value)
                  ? "Application"
                  : "Category"));
    out.line("- **Token Fingerprint:** " + D::tokenFingerprint(g.resource));
    out.line("- **Created At:** " + D::dateText(g.createdAt));
    out.line("- **Expires At:** " + D::dateText(g.expiresAt));
    out.line("- **Expired:** " + yesNoText(d.isExpired(g)));
    out.line("- **Matches Active Grant Session:** " + yesNoText(d.grantMatchesActiveSession(g)));
    out.line("- **Effective:** " + yesNoText(d.grantMatchesActiveSession(g) && !d.isExpired(g)));
    out.blank();
  }

  if (!d.store.undecodableGrantKeys.empty()) {
    out.line("### Undecodable Grant Keys");
    out.blank();
    for (const auto& key : d.store.undecodableGrantKeys) out.line("- " + markdownCode(key));
    out.blank();
  }
}

// The monitored grant activities, their identifiers and their schedules.
void writeGrantActivities(Markdown& out, const SoftUnblockDiagnostics& d) {
  using D = SoftUnblockDiagnostics;
  out.line("### Grant Activities");
  out.blank();
  const auto grantActivityList = d.grantActivities();
  if (grantActivityList.empty()) {
    out.line("No soft-unblock grant activities are scheduled.");
    out.blank();
  }
  int number = 0;
  for (const auto& activity : grantActivityList) {
    out.line("#### Grant Activity " + std::to_string(++number));
    out.blank();
    out.line("- **Name:** " + markdownText(activity.rawValue));
    if (auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity)) {
      out.line("- **Profile ID:** " + parsed->profileId.uuidString());
      out.line("- **Session ID:** " + markdownText(parsed->sessionId));
      out.line("- **Grant ID:** " + parsed->grantId.uuidString());
      out.line("- **Has Matching Stored Grant:** " + yesNoText(d.hasStoredGrant(activity)));
    } else {
      out.line("- **Identifiers Decodable:** No");
    }
    // Looked up at writing time, so the answer can be newer than the captured activity list.
    const auto schedule = platform::screentime::DeviceActivityCenter().schedule(activity);
    if (!schedule) {
      out.line("- **Schedule Available:** No");
    } else {
      out.line("- **Interval Start:** " + D::intervalBoundText(schedule->intervalStart));
      out.line("- **Interval End:** " + D::intervalBoundText(schedule->intervalEnd));
      out.line("- **Repeats:** " + yesNoText(schedule->repeats));
      // The captured moment, not the present, decides which occurrence is shown; the bounds above
      // are printed even if there is none.
      if (auto next =
              schedule->occurrence(d.capturedAt, platform::foundation::Calendar::current())) {
        out.line("- **Resolved Start:** " + D::dateText(next->start));
        out.line("- **Resolved End:** " + D::dateText(next->end()));
      }
    }
    out.blank();
  }
}

}  // namespace

// The summary comes first and the details follow. Each writer ends with a blank line on every
// path, which keeps the next writer's heading apart from the text before it.
std::string SoftUnblockDiagnostics::markdownReport() const {
  Markdown out;
  writeSummary(out, *this);
  writeStrategyConfiguration(out, *this);
  writeStoredGrants(out, *this);
  writeGrantActivities(out, *this);
  return out.md;
}

}  // namespace murvi
