/*
 * Starts and stops sessions with a code read through reader_. A start passes the code to
 * runStartSequence as the session's tag; a stop passes it to stopWithCode, which weighs it against
 * the profile's unlock items or that tag before running the stop sequence. The results arrive in
 * guarded callbacks, so a scan that finishes after the strategy is destroyed changes nothing.
 */
#include "core/strategies/code_stop_blocking_strategy.h"

namespace murvi {

CodeStopBlockingStrategy::CodeStopBlockingStrategy(std::string_view id,
                                                   PhysicalUnblockItem::PhysicalUnblockType type)
    : BlockingSessionSequences(id), reader_(type) {}

std::optional<StrategySheet> CodeStopBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  // Any code starts a session: the unlock items only matter for stopping.
  auto onCode =
      guarded<const std::string&>([this, &context, profile, forceStart](const std::string& code) {
        auto session =
            runStartSequence(context, profile, code, forceStart, Restrictions::beforeSession);
        // The start sequence leaves this report to its caller, and sending it last means the
        // listener receives a session already inserted.
        reportStatus(SessionStatus::started(session));
      });
  auto onScanError =
      guarded<const std::string&>([this](const std::string& message) { reportError(message); });
  return reader_.read(
      {profile->name(), "Scan to start", "Point your camera at a QR code to activate a profile."},
      onCode, onScanError);
}

std::optional<StrategySheet> CodeStopBlockingStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  auto profile = session->blockedProfile();
  // The context is captured by reference and must still exist when the scan completes, while the
  // shared session pointer keeps the session alive.
  auto onCode = guarded<const std::string&>(
      [this, &context, session](const std::string& code) { stopWithCode(context, session, code); });
  auto onScanError =
      guarded<const std::string&>([this](const std::string& message) { reportError(message); });
  return reader_.read({profile ? profile->name() : std::string(), "Scan to stop",
                       "Point your camera at a QR code to deactivate a profile."},
                      onCode, onScanError);
}

void CodeStopBlockingStrategy::stopWithCode(platform::data::ModelContext& context,
                                            const BlockedProfileSession::Ptr& session,
                                            const std::string& code) {
  auto profile = session->blockedProfile();
  // Example with the tag "A": without items, "A" stops the session and "a" is refused, unless it
  // was force started, when any code will do. With items that match only "B", "B" stops it and "A"
  // is refused.
  if (profile && profile->hasPhysicalUnblockItem(reader_.type())) {
    // The profile's own items decide; the session's tag and force flag do not count.
    if (!acceptsPhysicalCode(*profile, code, reader_.type(), reader_.itemRefusalText())) return;
  } else if (!session->forceStarted() && code != session->tag()) {
    // The code that started the session, compared exactly as it was read.
    reportError(reader_.sameCodeRefusalText());
    return;
  }
  // Both refusals return earlier, so only an accepted code gets here. A failed save is not
  // reported, but the end still is.
  runStopSequence(context, session, SaveFailure::ignore);
}

}  // namespace murvi
