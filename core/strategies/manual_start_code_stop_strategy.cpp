/*
 * Starts a session without a code and ends it only through one. The stop sequence sits in a
 * callback given to the code reader, so stopBlocking itself returns before or without any stop.
 */
#include "core/strategies/manual_start_code_stop_strategy.h"

#include "core/strategies/manual_blocking_strategy.h"

namespace murvi {

ManualStartCodeStopStrategy::ManualStartCodeStopStrategy(
    std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type)
    : BlockingSessionSequences(id), reader_(type) {}

std::optional<StrategySheet> ManualStartCodeStopStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  // Passes the manual strategy's id, not the one given to the constructor, so the tag alone does
  // not tell these sessions from manual ones.
  auto session = runStartSequence(context, profile, ManualBlockingStrategy::id, forceStart,
                                  Restrictions::beforeSession);
  reportStatus(SessionStatus::started(session));
  return std::nullopt;
}

std::optional<StrategySheet> ManualStartCodeStopStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  // The profile can be null; the prompt then carries an empty name.
  auto profile = session->blockedProfile();
  return readStopCode(reader_, session,
                      {profile ? profile->name() : std::string(), "Scan to stop",
                       "Point your camera at a QR code to deactivate a profile."},
                      reader_.itemRefusalText(), [this, &context, session] {
                        runStopSequence(context, session, SaveFailure::ignore);
                      });
}

}  // namespace murvi
