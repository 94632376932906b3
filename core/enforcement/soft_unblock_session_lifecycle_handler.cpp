/*
 * Resets the grant store around each session. A start stops the scheduled intervals and empties
 * the store whatever the strategy, then writes a new allowance state if the strategy gives
 * temporary access. An end acts only when the stored state matches both session and profile, then
 * stops that session's intervals, removes its grants and finally its state.
 */
#include "core/enforcement/soft_unblock_session_lifecycle_handler.h"

#include <algorithm>

#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_catalogue.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

using platform::foundation::Clock;

SoftUnblockSessionLifecycleHandler::SoftUnblockSessionLifecycleHandler()
    : SoftUnblockSessionLifecycleHandler(
          [] { SoftUnblockGrantScheduler::stopGrantActivities(std::nullopt); },
          [](const std::string& sessionId) {
            SoftUnblockGrantScheduler::stopGrantActivities(sessionId);
          }) {}

SoftUnblockSessionLifecycleHandler::SoftUnblockSessionLifecycleHandler(
    std::function<void()> stopAll, std::function<void(const std::string&)> stopForSession)
    : stopAllScheduledGrants(std::move(stopAll)),
      stopScheduledGrantsForSession(std::move(stopForSession)) {}

void SoftUnblockSessionLifecycleHandler::sessionStarted(
    const BlockingSessionLifecycleContext& context) {
  stopAllScheduledGrants();
  SoftUnblockGrantStore::clearAll();
  if (!StrategyCatalogue::entryForProfile(context.strategyId).isTemporaryAccess) return;

  // This default stands when the strategy data is absent or can't be decoded; no reset interval is
  // set then either.
  std::int64_t maximum = 3;
  std::optional<std::int64_t> resetHours;
  if (context.strategyData) {
    if (auto settings =
            platform::foundation::decodeFromData<SoftUnblockStrategyData>(*context.strategyData)) {
      // Out-of-range counts are pulled to the nearest limit: 0 becomes 1 and 25 becomes 10.
      maximum = std::clamp<std::int64_t>(settings->maximumUnblockCount, 1, 10);
      auto hours = settings->allowanceResetIntervalInHours;
      // Unlike the count, an out-of-range interval is dropped, not clamped: 36 hours means no
      // reset at all.
      if (hours && *hours >= 1 && *hours <= 24) resetHours = hours;
    }
  }

  SoftUnblockSessionState state;
  state.sessionId = context.sessionId;
  state.profileId = context.profileId;
  state.maximumUnblockCount = maximum;
  state.allowanceResetIntervalInHours = resetHours;
  state.allowanceWindowStartedAt = context.startedAt;
  // With a 4-hour interval the first reset falls 14400 seconds after the session's start; without
  // an interval no reset time is set.
  if (resetHours) {
    state.nextAllowanceResetAt =
        context.startedAt.addingTimeInterval(static_cast<double>(*resetHours) * 3600.0);
  }
  state.usedUnblockCount = 0;

  SoftUnblockGrantStore::clearAll();
  SoftUnblockGrantStore::saveActiveSessionState(state);
}

void SoftUnblockSessionLifecycleHandler::sessionEnded(
    const BlockingSessionLifecycleContext& context) {
  auto state = SoftUnblockGrantStore::loadActiveSessionState(Clock::now());
  if (!state || state->sessionId != context.sessionId || state->profileId != context.profileId)
    return;
  stopScheduledGrantsForSession(context.sessionId);
  SoftUnblockGrantStore::removeGrants(context.sessionId);
  // Read again because a new session may have stored its own state since the first check; that one
  // must not be deleted.
  auto again = SoftUnblockGrantStore::loadActiveSessionState(Clock::now());
  if (again && again->sessionId == context.sessionId) {
    SoftUnblockGrantStore::suite().removeObject(SoftUnblockGrantStore::kActiveSessionKey);
  }
}

}  // namespace murvi
