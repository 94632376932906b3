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

constexpr const char* kGrantActivityPrefix = "SoftUnblockGrantTimerActivity:";

std::optional<SoftUnblockStrategyData> decode(
    const std::optional<platform::foundation::Data>& data) {
  if (!data) return std::nullopt;
  try {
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
  if (U_FAILURE(status) || !collator) return;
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
  return sharedSnapshot ? decode(sharedSnapshot->strategyData) : std::nullopt;
}

bool SoftUnblockDiagnostics::ProfileConfiguration::strategyConfigurationMatches() const {
  // A missing snapshot counts as one with neither an identifier nor data.
  if (!sharedSnapshot) return !modelStrategyId && !modelStrategyData;
  return modelStrategyId == sharedSnapshot->blockingStrategyId &&
         modelStrategyData == sharedSnapshot->strategyData;
}

SoftUnblockDiagnostics SoftUnblockDiagnostics::capture(
    Date now, const std::vector<BlockedProfiles::Ptr>& profiles) {
  SoftUnblockDiagnostics d;
  d.capturedAt = now;
  d.store = SoftUnblockGrantStore::debugSnapshot(now);
  std::map<UUID, SharedData::ProfileSnapshot> snapshots;
  for (const auto& [key, snapshot] : SharedData::profileSnapshots())
    snapshots[snapshot.id] = snapshot;
  std::map<UUID, BlockedProfiles::Ptr> stored;
  for (const auto& profile : profiles)
    if (profile) stored[profile->id()] = profile;

  std::set<UUID> ids;
  for (const auto& [id, profile] : stored)
    if (StrategyCatalogue::entryForProfile(profile->blockingStrategyId()).isTemporaryAccess)
      ids.insert(id);
  for (const auto& [id, snapshot] : snapshots)
    if (StrategyCatalogue::entryForProfile(snapshot.blockingStrategyId).isTemporaryAccess)
      ids.insert(id);
  if (d.store.activeSession) ids.insert(d.store.activeSession->profileId);

  for (const auto& id : ids) {
    const auto profile = stored.find(id);
    const auto snapshot = snapshots.find(id);
    if (profile == stored.end() && snapshot == snapshots.end()) continue;
    ProfileConfiguration c;
    c.id = id;
    if (profile != stored.end()) {
      c.name = profile->second->name();
      c.modelStrategyId = profile->second->blockingStrategyId();
      c.modelStrategyData = profile->second->strategyData();
    } else {
      c.name = snapshot->second.name;
    }
    if (snapshot != snapshots.end()) c.sharedSnapshot = snapshot->second;
    d.profileConfigurations.push_back(std::move(c));
  }
  sortByName(d.profileConfigurations);
  d.sharedSession = SharedData::activeScheduleSession();
  d.activities = platform::screentime::DeviceActivityCenter().activities();
  return d;
}

std::vector<DeviceActivityName> SoftUnblockDiagnostics::grantActivities() const {
  std::vector<DeviceActivityName> out;
  for (const auto& a : activities)
    if (a.rawValue.rfind(kGrantActivityPrefix, 0) == 0) out.push_back(a);
  return out;
}

bool SoftUnblockDiagnostics::grantMatchesActiveSession(const SoftUnblockGrant& grant) const {
  const auto& state = store.activeSession;
  return state && grant.sessionId == state->sessionId && grant.profileId == state->profileId;
}

bool SoftUnblockDiagnostics::isExpired(const SoftUnblockGrant& grant) const {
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

int SoftUnblockDiagnostics::orphanedGrantCount() const {
  return static_cast<int>(
      std::count_if(store.grants.begin(), store.grants.end(),
                    [&](const auto& g) { return !grantMatchesActiveSession(g); }));
}

bool SoftUnblockDiagnostics::hasStoredGrant(const DeviceActivityName& activity) const {
  const auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity);
  if (!parsed) return false;
  return std::any_of(store.grants.begin(), store.grants.end(), [&](const SoftUnblockGrant& g) {
    return g.id == parsed->grantId && g.sessionId == parsed->sessionId &&
           g.profileId == parsed->profileId;
  });
}

std::optional<std::int64_t> SoftUnblockDiagnostics::remainingUnblocks() const {
  if (!store.activeSession) return std::nullopt;
  return std::max<std::int64_t>(
      0, store.activeSession->maximumUnblockCount - store.activeSession->usedUnblockCount);
}

bool SoftUnblockDiagnostics::sharedSessionMatches() const {
  const auto& state = store.activeSession;
  return state && sharedSession && state->sessionId == sharedSession->id &&
         state->profileId == sharedSession->blockedProfileId;
}

std::string SoftUnblockDiagnostics::tokenFingerprint(const SoftUnblockResource& resource) {
  std::string encoded;
  try {
    platform::foundation::Json token;
    std::visit([&](const auto& t) { token = t; }, resource.value);
    encoded = token.dump();
  } catch (const std::exception&) {
    return "Encoding failed";
  }
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : encoded) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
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
    if (auto date = platform::foundation::Calendar::current().date(components))
      return dateText(*date);
  }
  std::string text;
  auto part = [&](const char* name, std::optional<int> v) {
    if (v) text += (text.empty() ? "" : " ") + std::string(name) + ": " + std::to_string(*v);
  };
  part("year", components.year);
  part("month", components.month);
  part("day", components.day);
  part("hour", components.hour);
  part("minute", components.minute);
  part("second", components.second);
  return text.empty() ? "empty" : text;
}

std::string SoftUnblockDiagnostics::markdownReport() const {
  std::string md;
  auto line = [&](const std::string& text) { md += text + "\n"; };
  auto blank = [&] { md += "\n"; };
  const auto& state = store.activeSession;

  line("## Soft Unblock Diagnostics");
  blank();
  line("- **Captured At:** " + dateText(capturedAt));
  line("- **Stored Active Session Value:** " + yesNoText(store.hasStoredActiveSession));
  line("- **Active Session Decodable:** " + yesNoText(state.has_value()));
  if (state) {
    line("- **Grant Session ID:** " + markdownText(state->sessionId));
    line("- **Grant Profile ID:** " + state->profileId.uuidString());
    line("- **Maximum Unblocks:** " + std::to_string(state->maximumUnblockCount));
    line("- **Used Unblocks:** " + std::to_string(state->usedUnblockCount));
    line("- **Remaining Unblocks:** " + std::to_string(*remainingUnblocks()));
    line("- **Allowance Reset Interval:** " +
         resetIntervalText(state->allowanceResetIntervalInHours));
    line("- **Allowance Window Started At:** " + dateText(state->allowanceWindowStartedAt));
    line("- **Next Allowance Reset At:** " + (state->nextAllowanceResetAt
                                                  ? dateText(*state->nextAllowanceResetAt)
                                                  : std::string("Never")));
  }
  if (!sharedSession) {
    line("- **Shared Session:** None");
  } else {
    line("- **Shared Session ID:** " + markdownText(sharedSession->id));
    line("- **Shared Session Profile ID:** " + sharedSession->blockedProfileId.uuidString());
    line("- **Shared Session Tag:** " + markdownText(sharedSession->tag));
    line("- **Shared Session Started At:** " + dateText(sharedSession->startTime));
    line("- **Grant/Shared Session Match:** " + yesNoText(sharedSessionMatches()));
  }
  line("- **Stored Grant Entries:** " + std::to_string(store.storedGrantEntryCount));
  line("- **Decoded Grants:** " + std::to_string(store.grants.size()));
  line("- **Effective Grants:** " + std::to_string(effectiveGrantCount()));
  line("- **Expired Grants:** " + std::to_string(expiredGrantCount()));
  line("- **Orphaned Grants:** " + std::to_string(orphanedGrantCount()));
  line("- **Undecodable Grants:** " + std::to_string(store.undecodableGrantKeys.size()));
  line("- **Grant Activities:** " + std::to_string(grantActivities().size()));
  blank();

  line("### Strategy Configuration");
  blank();
  auto strategyData = [&](const std::string& label,
                          const std::optional<platform::foundation::Data>& bytes,
                          const std::optional<SoftUnblockStrategyData>& decoded) {
    line("- **" + label + " Strategy Data Bytes:** " +
         (bytes ? std::to_string(bytes->size()) : std::string("None")));
    line("- **" + label + " Strategy Data Decodable:** " + yesNoText(decoded.has_value()));
    if (!decoded) return;
    line("- **" + label + " Access Duration:** " +
         std::to_string(decoded->accessDurationInMinutes) + " minutes");
    line("- **" + label + " Maximum Unblocks:** " + std::to_string(decoded->maximumUnblockCount));
    line("- **" + label + " Allowance Reset:** " +
         resetIntervalText(decoded->allowanceResetIntervalInHours));
  };
  if (profileConfigurations.empty()) {
    line("No profiles use the soft-unblock strategy.");
    blank();
  }
  for (const auto& c : profileConfigurations) {
    line("#### " + markdownText(c.name));
    blank();
    line("- **Profile ID:** " + c.id.uuidString());
    line("- **Model Strategy ID:** " + c.modelStrategyId.value_or("None"));
    strategyData("Model", c.modelStrategyData, c.decodedModelStrategyData());
    line("- **Shared Snapshot Present:** " + yesNoText(c.sharedSnapshot.has_value()));
    line("- **Shared Strategy ID:** " + (c.sharedSnapshot
                                             ? c.sharedSnapshot->blockingStrategyId.value_or("None")
                                             : std::string("None")));
    strategyData("Shared", c.sharedSnapshot ? c.sharedSnapshot->strategyData : std::nullopt,
                 c.decodedSharedStrategyData());
    line("- **Model/Shared Configuration Match:** " + yesNoText(c.strategyConfigurationMatches()));
    blank();
  }

  line("### Stored Grants");
  blank();
  if (store.grants.empty()) {
    line("No decodable grants are stored.");
    blank();
  }
  int number = 0;
  for (const auto& g : store.grants) {
    line("#### Grant " + std::to_string(++number));
    blank();
    line("- **Grant ID:** " + g.id.uuidString());
    line("- **Session ID:** " + markdownText(g.sessionId));
    line("- **Profile ID:** " + g.profileId.uuidString());
    line(std::string("- **Resource Type:** ") +
         (std::holds_alternative<platform::screentime::ApplicationToken>(g.resource.value)
              ? "Application"
              : "Category"));
    line("- **Token Fingerprint:** " + tokenFingerprint(g.resource));
    line("- **Created At:** " + dateText(g.createdAt));
    line("- **Expires At:** " + dateText(g.expiresAt));
    line("- **Expired:** " + yesNoText(isExpired(g)));
    line("- **Matches Active Grant Session:** " + yesNoText(grantMatchesActiveSession(g)));
    line("- **Effective:** " + yesNoText(grantMatchesActiveSession(g) && !isExpired(g)));
    blank();
  }

  if (!store.undecodableGrantKeys.empty()) {
    line("### Undecodable Grant Keys");
    blank();
    for (const auto& key : store.undecodableGrantKeys) line("- " + markdownCode(key));
    blank();
  }

  line("### Grant Activities");
  blank();
  const auto grantActivityList = grantActivities();
  if (grantActivityList.empty()) {
    line("No soft-unblock grant activities are scheduled.");
    blank();
  }
  number = 0;
  for (const auto& activity : grantActivityList) {
    line("#### Grant Activity " + std::to_string(++number));
    blank();
    line("- **Name:** " + markdownText(activity.rawValue));
    if (auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity)) {
      line("- **Profile ID:** " + parsed->profileId.uuidString());
      line("- **Session ID:** " + markdownText(parsed->sessionId));
      line("- **Grant ID:** " + parsed->grantId.uuidString());
      line("- **Has Matching Stored Grant:** " + yesNoText(hasStoredGrant(activity)));
    } else {
      line("- **Identifiers Decodable:** No");
    }
    const auto schedule = platform::screentime::DeviceActivityCenter().schedule(activity);
    if (!schedule) {
      line("- **Schedule Available:** No");
    } else {
      line("- **Interval Start:** " + intervalBoundText(schedule->intervalStart));
      line("- **Interval End:** " + intervalBoundText(schedule->intervalEnd));
      line("- **Repeats:** " + yesNoText(schedule->repeats));
      if (auto next = schedule->occurrence(capturedAt, platform::foundation::Calendar::current())) {
        line("- **Resolved Start:** " + dateText(next->start));
        line("- **Resolved End:** " + dateText(next->end()));
      }
    }
    blank();
  }
  return md;
}

}  // namespace murvi
