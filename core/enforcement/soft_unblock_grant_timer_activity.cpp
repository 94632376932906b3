/*
 * Handles the start and end of a grant's interval by looking the grant up from the activity name
 * and rewriting the profile's shields to match the grants still in force. The lookup yields
 * nothing once the grant's session is no longer the stored one, so late reports from an earlier
 * session change nothing. At expiry the grant's entry is removed first and the shields are written
 * second; the end handler relies on that order to recover when it is interrupted between the two.
 */
#include "core/enforcement/soft_unblock_grant_timer_activity.h"

#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "platform/foundation/clock.h"

namespace murvi {

using platform::foundation::Clock;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::DeviceActivityName;

const platform::foundation::Logger& SoftUnblockGrantTimerActivity::log() {
  static const platform::foundation::Logger logger(kProductLogSubsystem, kId);
  return logger;
}

void SoftUnblockGrantTimerActivity::start(const SharedData::ProfileSnapshot&) {
  log().error("Soft-unblock expiration monitor started without grant identifiers");
}

void SoftUnblockGrantTimerActivity::stop(const SharedData::ProfileSnapshot&) {
  log().error("Soft-unblock expiration monitor ended without grant identifiers");
}

std::string SoftUnblockGrantTimerActivity::profileId(const DeviceActivityName& name) const {
  auto ids = SoftUnblockGrantScheduler::parseActivityIdentifiers(name);
  return ids ? ids->profileId.uuidString() : std::string();
}

std::optional<SoftUnblockGrant> SoftUnblockGrantTimerActivity::grant(
    const DeviceActivityName& name) {
  auto ids = SoftUnblockGrantScheduler::parseActivityIdentifiers(name);
  if (!ids) return std::nullopt;
  if (!SoftUnblockGrantStore::isActiveSession(ids->sessionId, ids->profileId)) return std::nullopt;
  return SoftUnblockGrantStore::loadGrant(ids->sessionId, ids->grantId);
}

void SoftUnblockGrantTimerActivity::refreshRestrictions(
    const SharedData::ProfileSnapshot& profile) {
  // A break or pause has lifted every shield on purpose; its own end writes them back.
  if (auto running = SharedData::activeScheduleSession();
      running && running->blockedProfileId == profile.id &&
      ((running->breakStartTime && !running->breakEndTime) ||
       (running->pauseStartTime && !running->pauseEndTime))) {
    return;
  }
  // Collected afresh from the store on each call, so overlapping grants all stay let through when
  // one of them ends. With none left, both sets are empty.
  std::set<ApplicationToken> applications;
  std::set<ActivityCategoryToken> categories;
  for (const auto& g : SoftUnblockGrantStore::activeGrants(profile.id, Clock::now())) {
    if (const auto* app = g.resource.applicationToken()) applications.insert(*app);
    if (const auto* category = g.resource.categoryToken()) categories.insert(*category);
  }
  appBlocker.activateRestrictionsWithGrants(profile, applications, categories);
}

// Deletes the entry without touching the used count, unlike the store's releaseGrant: an open that
// ran its time stays spent.
void SoftUnblockGrantTimerActivity::removeGrant(const SoftUnblockGrant& g) {
  SoftUnblockGrantStore::suite().removeObject(SoftUnblockGrantStore::grantKey(g.sessionId, g.id));
}

void SoftUnblockGrantTimerActivity::start(const SharedData::ProfileSnapshot& profile,
                                          const DeviceActivityName& name) {
  auto g = grant(name);
  if (!g) return;
  // The start may be reported after the grant has run out; it is then treated as an end, so the
  // shields are not written with a dead grant.
  if (g->expiresAt <= Clock::now()) {
    removeGrant(*g);
    refreshRestrictions(profile);
    return;
  }
  refreshRestrictions(profile);
  log().info("Started soft-unblock grant " + g->id.uuidString());
}

void SoftUnblockGrantTimerActivity::stop(const SharedData::ProfileSnapshot& profile,
                                         const DeviceActivityName& name) {
  auto g = grant(name);
  if (!g) {
    // Reported again after the monitor was ended between removing the grant and writing the
    // shields: write them now, while the grant's session still runs.
    auto ids = SoftUnblockGrantScheduler::parseActivityIdentifiers(name);
    if (ids && SoftUnblockGrantStore::isActiveSession(ids->sessionId, ids->profileId)) {
      refreshRestrictions(profile);
    }
    return;
  }
  // An end reported up to one second early still counts: with 0.5 seconds left the grant is
  // removed, with 5 seconds left the report is ignored and the grant stays.
  if (g->expiresAt > Clock::now().addingTimeInterval(1)) return;
  // Removal has to come before the refresh: a grant ended within that last second is still
  // unexpired and would otherwise be let through again.
  removeGrant(*g);
  refreshRestrictions(profile);
  log().info("Expired soft-unblock grant " + g->id.uuidString());
}

}  // namespace murvi
