/*
 * Hands both requests straight to the sequences inherited from BlockingSessionSequences and
 * returns no sheet, so the caller has nothing to present.
 */
#include "core/strategies/manual_blocking_strategy.h"

namespace murvi {

ManualBlockingStrategy::ManualBlockingStrategy() : BlockingSessionSequences(id) {}

std::optional<StrategySheet> ManualBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  auto session = runStartSequence(context, profile, id, forceStart, Restrictions::beforeSession);
  // Reported only once the start sequence has returned, because the status carries the session it
  // produced.
  reportStatus(SessionStatus::started(session));
  return std::nullopt;
}

std::optional<StrategySheet> ManualBlockingStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  runStopSequence(context, session, SaveFailure::ignore);
  return std::nullopt;
}

}  // namespace murvi
