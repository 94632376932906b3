/*
 * Carries out the starts and stops that concrete strategies build on. A start creates the session,
 * publishes its snapshot to SharedData, runs the start hook and inserts the session into the
 * context; the restrictions are written before, after or not at all. A stop ends the session,
 * saves, lifts the restrictions and reports through onSessionCreation. In front of a stop,
 * readStopCode runs its callback unless acceptsPhysicalCode refuses the code.
 */
#include "core/strategies/blocking_session_sequences.h"

#include "core/enforcement/session_lifecycle_hooks.h"
#include "platform/data/model_error.h"
#include "platform/foundation/clock.h"

namespace murvi {

BlockingSessionSequences::BlockingSessionSequences(std::string_view id) : BlockingStrategy(id) {}

BlockedProfileSession::Ptr BlockingSessionSequences::runStartSequence(
    platform::data::ModelContext& context, const BlockedProfiles::Ptr& profile,
    const std::string& tag, std::optional<bool> forceStart, Restrictions restrictions) {
  if (restrictions == Restrictions::beforeSession) {
    appBlocker_.activateRestrictions(profile->snapshot());
  }
  auto session = BlockedProfileSession::create(tag, profile, forceStart.value_or(false));
  const auto sessionSnapshot = session->snapshot();
  // Published before the hook runs, so that code reached from the hook finds this session already
  // recorded as the active one.
  SharedData::setActiveScheduleSession(sessionSnapshot);

  const auto profileSnapshot = profile->snapshot();
  // The hook comes before the afterInsert restrictions because they are built from a later
  // snapshot, which has to include what the hook stored.
  runSessionStartedHook(BlockingSessionLifecycleContext{
      .strategyId = profileSnapshot.blockingStrategyId,
      .strategyData = profileSnapshot.strategyData,
      .sessionId = sessionSnapshot.id,
      .profileId = profileSnapshot.id,
      .startedAt = sessionSnapshot.startTime,
  });

  context.insert(session);
  if (restrictions == Restrictions::afterInsert) {
    // Built again: the start hook may have changed what the snapshot reads.
    appBlocker_.activateRestrictions(profile->snapshot());
  }
  return session;
}

void BlockingSessionSequences::runStopSequence(platform::data::ModelContext& context,
                                               const BlockedProfileSession::Ptr& session,
                                               SaveFailure saveFailure) {
  // Fetched before the session ends and held until the closing report, which hands this pointer to
  // the controller.
  auto profile = session->blockedProfile();
  session->endSession();
  try {
    context.save();
  } catch (const platform::data::ModelError&) {
    // Ignored unless asked: the session is ended in the context and the next save writes it.
    if (saveFailure == SaveFailure::report) reportError("Failed to save the completed session.");
  }
  // Reached after a failed save as well, because the catch above swallows ModelError. Without that
  // catch, a save error would leave the apps restricted and the end unreported.
  appBlocker_.deactivateRestrictions();
  reportStatus(SessionStatus::ended(profile));
}

bool BlockingSessionSequences::acceptsPhysicalCode(const BlockedProfiles& profile,
                                                   const std::string& code,
                                                   PhysicalUnblockItem::PhysicalUnblockType type,
                                                   const std::string& refusalText) {
  // Having no items of this type is tested first; otherwise a profile without any would refuse
  // every code, since nothing could match.
  if (!profile.hasPhysicalUnblockItem(type)) return true;
  if (profile.matchesPhysicalUnblockCode(code, type)) return true;
  reportError(refusalText);
  return false;
}

std::optional<StrategySheet> BlockingSessionSequences::readStopCode(
    const StrategyCodeReader& reader, const BlockedProfileSession::Ptr& session,
    StrategyCodeReader::Prompt prompt, std::string refusalText, std::function<void()> onAccepted) {
  // The session, text and callback are captured by value because a scan can finish after this call
  // has returned. The reader is captured by reference and must live as long as this strategy,
  // whose end turns the callback into a no-op.
  auto onCode = guarded<const std::string&>(
      [this, &reader, session, refusalText, onAccepted](const std::string& code) {
        // Looked up when the code arrives rather than when the reader opens, so unlock items
        // changed in between count.
        auto profile = session->blockedProfile();
        if (profile && !acceptsPhysicalCode(*profile, code, reader.type(), refusalText)) return;
        onAccepted();
      });
  auto onScanError =
      guarded<const std::string&>([this](const std::string& message) { reportError(message); });
  return reader.read(prompt, onCode, onScanError);
}

void BlockingSessionSequences::storeStartSettings(platform::data::ModelContext& context,
                                                  BlockedProfiles& profile,
                                                  const platform::foundation::Data& data) {
  profile.setStrategyData(data);
  profile.setUpdatedAt(platform::foundation::Clock::now());
  // Refreshed after both setters so that the shared snapshot is built from the new settings and
  // update time.
  BlockedProfiles::updateSnapshot(profile);
  try {
    context.save();
  } catch (const platform::data::ModelError&) {
    // Ignored: the session starts with the settings held in the context.
  }
}

void BlockingSessionSequences::reportStatus(const SessionStatus& status) const {
  // An unassigned std::function throws std::bad_function_call when called, so a strategy without a
  // listener has to skip the report.
  if (onSessionCreation) onSessionCreation(status);
}

void BlockingSessionSequences::reportError(const std::string& message) const {
  if (onErrorMessage) onErrorMessage(message);
}

}  // namespace murvi
