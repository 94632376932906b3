/*
 * Keeps one allowance state and one entry per grant in the shared suite, and lets a grant count
 * only while its session is the stored one. Recording a grant first loads the state, which may
 * renew the allowance window, then checks session, profile and remaining opens before writing the
 * grant and the raised count together. Releasing reverses this, while removing by prefix leaves
 * the count alone. Lookups by profile go through the state to find the session, then read that
 * session's entries and drop the expired ones. Loading the state can write, so even the queries
 * built on it may change the suite.
 */
#include "core/enforcement/soft_unblock_grant_store.h"

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::foundation::Clock;
using platform::foundation::Data;
using platform::foundation::Date;
using platform::foundation::UserDefaults;
using platform::foundation::UUID;
namespace foundation = platform::foundation;

namespace {
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The closing dot keeps sessions apart: without it, the prefix for session "a1" would also match
// the entries of session "a12".
std::string sessionPrefix(const std::string& sessionId) {
  return std::string(SoftUnblockGrantStore::kGrantKeyPrefix) + sessionId + ".";
}

void removeKeysWithPrefix(const std::string& prefix) {
  auto& suite = SoftUnblockGrantStore::suite();
  suite.transaction([&] {
    for (const auto& [key, value] : suite.dictionaryRepresentation(prefix)) {
      suite.removeObject(key);
    }
  });
}

std::optional<SoftUnblockGrant> decodeGrant(const foundation::DefaultsValue& value) {
  const Data* data = value.get<Data>();
  if (!data) return std::nullopt;
  return foundation::decodeFromData<SoftUnblockGrant>(*data);
}
}  // namespace

UserDefaults& SoftUnblockGrantStore::suite() { return UserDefaults::group(); }

std::string SoftUnblockGrantStore::grantKey(const std::string& sessionId, const UUID& grantId) {
  return sessionPrefix(sessionId) + grantId.uuidString();
}

std::optional<SoftUnblockSessionState> SoftUnblockGrantStore::loadActiveSessionState(Date now) {
  auto read = []() -> std::optional<SoftUnblockSessionState> {
    auto data = suite().data(kActiveSessionKey);
    if (!data) return std::nullopt;
    return foundation::decodeFromData<SoftUnblockSessionState>(*data);
  };
  auto state = read();
  // The first read is made outside a transaction, so the common case, with no renewal due, returns
  // without opening one. The renewed local copy is then discarded, not saved.
  if (!state || !state->refreshAllowanceIfNeeded(now)) return state;
  // A renewal writes: it is made again on what the suite holds inside one transaction, so an
  // open that another program spent meanwhile is not undone by it.
  return suite().transaction([&] {
    auto current = read();
    // If another program renewed the window in the meantime, this refresh reports nothing due and
    // the stored state is returned unchanged, with its used count intact.
    if (current && current->refreshAllowanceIfNeeded(now)) saveActiveSessionState(*current);
    return current;
  });
}

void SoftUnblockGrantStore::saveActiveSessionState(const SoftUnblockSessionState& state) {
  try {
    suite().set(kActiveSessionKey, foundation::encodeToData(state));
  } catch (const foundation::EncodingError&) {
    // Ignored: an unencodable state leaves the previous value in place.
  }
}

bool SoftUnblockGrantStore::isActiveSession(const std::string& sessionId, const UUID& profileId) {
  auto state = loadActiveSessionState(Clock::now());
  return state && state->sessionId == sessionId && state->profileId == profileId;
}

std::optional<SoftUnblockGrant> SoftUnblockGrantStore::loadGrant(const std::string& sessionId,
                                                                 const UUID& grantId) {
  auto data = suite().data(grantKey(sessionId, grantId));
  if (!data) return std::nullopt;
  return foundation::decodeFromData<SoftUnblockGrant>(*data);
}

std::vector<SoftUnblockGrant> SoftUnblockGrantStore::grantsForSession(
    const std::string& sessionId) {
  std::vector<SoftUnblockGrant> grants;
  auto prefix = sessionPrefix(sessionId);
  for (const auto& [key, value] : suite().dictionaryRepresentation(prefix)) {
    if (auto grant = decodeGrant(value)) grants.push_back(*grant);
  }
  return grants;
}

std::vector<SoftUnblockGrant> SoftUnblockGrantStore::activeGrants(const UUID& profileId,
                                                                  Date date) {
  auto state = loadActiveSessionState(date);
  if (!state || state->profileId != profileId) return {};
  auto grants = grantsForSession(state->sessionId);
  // Expiry is exclusive: a grant whose expiry equals the given date is already out of force.
  std::erase_if(grants, [&](const SoftUnblockGrant& g) { return !(g.expiresAt > date); });
  return grants;
}

bool SoftUnblockGrantStore::isResourceGranted(const SoftUnblockResource& resource,
                                              const UUID& profileId, Date date) {
  auto grants = activeGrants(profileId, date);
  return std::any_of(grants.begin(), grants.end(),
                     [&](const SoftUnblockGrant& g) { return g.resource == resource; });
}

bool SoftUnblockGrantStore::recordGrant(const SoftUnblockGrant& grant) {
  // The check and the spend are one step: presses in several shield processes at once spend
  // each open only once.
  return suite().transaction([&] {
    // The state is loaded as of the grant's creation time, so a window due by then is renewed
    // before the open is counted. A renewal opens its own transaction inside this one, so the
    // suite's transactions have to allow nesting.
    auto state = loadActiveSessionState(grant.createdAt);
    if (!state) return false;
    if (state->sessionId != grant.sessionId || state->profileId != grant.profileId) return false;
    // With a maximum of 3, a used count of 2 leaves one open and passes; a used count of 3 leaves
    // none and the grant is refused with nothing written.
    if (state->maximumUnblockCount - state->usedUnblockCount <= 0) return false;
    Data grantData, stateData;
    // Both values are encoded before either is stored, so a failed encoding can't leave a grant
    // without its spent open, or a spent open without its grant.
    try {
      grantData = foundation::encodeToData(grant);
      state->usedUnblockCount += 1;
      stateData = foundation::encodeToData(*state);
    } catch (const foundation::EncodingError&) {
      return false;
    }
    suite().set(grantKey(grant.sessionId, grant.id), grantData);
    suite().set(kActiveSessionKey, stateData);
    return true;
  });
}

// Takes back a grant and, where it still counts, the open it used. A second call for the same
// grant finds no entry and returns early, so one open can't be given back twice.
void SoftUnblockGrantStore::releaseGrant(const UUID& grantId, const std::string& sessionId) {
  suite().transaction([&] {
    auto grant = loadGrant(sessionId, grantId);
    if (!grant) return;
    suite().removeObject(grantKey(sessionId, grantId));
    auto state = loadActiveSessionState(Clock::now());
    if (!state || state->sessionId != sessionId) return;
    // A grant from an earlier window doesn't lower the count, because the renewal has already
    // reset the allowance. Within the current window a used count of 2 becomes 1, and the count
    // never drops below zero.
    if (state->isInCurrentWindow(*grant) && state->usedUnblockCount > 0) {
      state->usedUnblockCount -= 1;
      saveActiveSessionState(*state);
    }
  });
}

void SoftUnblockGrantStore::removeGrants(const std::string& sessionId) {
  removeKeysWithPrefix(sessionPrefix(sessionId));
}

void SoftUnblockGrantStore::clearAll() {
  removeKeysWithPrefix(kGrantKeyPrefix);
  suite().removeObject(kActiveSessionKey);
}

SoftUnblockGrantStore::DebugSnapshot SoftUnblockGrantStore::debugSnapshot() {
  return debugSnapshot(Clock::now());
}

SoftUnblockGrantStore::DebugSnapshot SoftUnblockGrantStore::debugSnapshot(Date now) {
  DebugSnapshot snapshot;
  // This copy is taken before the state is loaded, so the grant lists and the stored flag describe
  // the suite as it was before a renewal.
  auto dictionary = suite().dictionaryRepresentation();
  for (const auto& [key, value] : dictionary) {
    if (!startsWith(key, kGrantKeyPrefix)) continue;
    snapshot.storedGrantEntryCount += 1;
    if (auto grant = decodeGrant(value)) {
      snapshot.grants.push_back(*grant);
    } else {
      snapshot.undecodableGrantKeys.push_back(key);
    }
  }
  // Read as every program reads it: a due allowance window is renewed and stored.
  snapshot.activeSession = loadActiveSessionState(now);
  // True with an empty activeSession means that an entry was there but could not be read as a
  // state.
  snapshot.hasStoredActiveSession = dictionary.count(kActiveSessionKey) > 0;
  std::stable_sort(snapshot.grants.begin(), snapshot.grants.end(),
                   [](const SoftUnblockGrant& a, const SoftUnblockGrant& b) {
                     return a.createdAt < b.createdAt;
                   });
  std::sort(snapshot.undecodableGrantKeys.begin(), snapshot.undecodableGrantKeys.end());
  return snapshot;
}

}  // namespace murvi
