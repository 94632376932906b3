/*
 * Runs a session in which an accepted code pauses when no pause is active and ends the session
 * when one is. startBlocking either starts directly or returns a duration sheet whose callback
 * stores the minutes first; both routes meet in startBlockingWithSettings. stopBlocking words the
 * prompt for the current state and leaves the action to a callback passed to the reader. These
 * callbacks hold the context by reference and this object by pointer, so both must outlive the
 * sheet or the read.
 */
#include "core/strategies/pause_timer_blocking_strategy.h"

#include <exception>

#include "core/enforcement/device_activity_center_util.h"
#include "core/model/strategy_pause_timer_data.h"
#include "platform/foundation/console.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;

PauseTimerBlockingStrategy::PauseTimerBlockingStrategy(
    std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type)
    : BlockingSessionSequences(id), reader_(type) {}

std::optional<StrategySheet> PauseTimerBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  if (!profile->shouldAskForStartSettings()) {
    startBlockingWithSettings(context, profile, forceStart);
    return std::nullopt;
  }

  // Stays empty when the profile has no stored settings, and the sheet then opens at 15 minutes; a
  // stored 30 opens it at 30.
  std::optional<StrategyPauseTimerData> decoded;
  if (auto stored = profile->strategyData())
    decoded = foundation::decodeFromData<StrategyPauseTimerData>(*stored);

  auto onSelected =
      guarded<std::int64_t>([this, &context, profile, forceStart](std::int64_t minutes) {
        // Storing comes before the start, so the session begins with the new length already in the
        // profile. Only an encoding error is swallowed here; any other exception leaves this block
        // and skips the start.
        try {
          storeStartSettings(
              context, *profile,
              foundation::encodeToData(StrategyPauseTimerData{.pauseDurationInMinutes = minutes}));
        } catch (const foundation::EncodingError&) {
          // Ignored: the session starts with the settings the profile already had.
        }
        startBlockingWithSettings(context, profile, forceStart);
      });
  // The limits 5 and 60 are also the first and last snap points, so change them together.
  return PauseDurationSheet{
      .profileName = profile->name(),
      .title = "Pause Duration",
      .description = std::nullopt,
      .actionTitle = "Start Blocking",
      .onDurationSelected = onSelected,
      .durationMinutes = decoded ? static_cast<double>(decoded->pauseDurationInMinutes) : 15.0,
      .isSliding = false,
      .minMinutes = 5,
      .maxMinutes = 60,
      .smallIncrement = 5,
      .snapPoints = {5, 10, 15, 20, 30, 45, 60},
      .snapThreshold = 3,
  };
}

void PauseTimerBlockingStrategy::startBlockingWithSettings(platform::data::ModelContext& context,
                                                           const BlockedProfiles::Ptr& profile,
                                                           std::optional<bool> forceStart) {
  auto session =
      runStartSequence(context, profile, getIdentifier(), forceStart, Restrictions::beforeSession);
  reportStatus(SessionStatus::started(session));
}

std::optional<StrategySheet> PauseTimerBlockingStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  // Read once and captured by value, so prompt and action agree: a scan offered as "Scan to pause"
  // does not turn into a full stop if the state changes meanwhile.
  const bool paused = session->isPauseActive();
  auto profile = session->blockedProfile();
  const std::string name = profile ? profile->name() : std::string();
  StrategyCodeReader::Prompt prompt =
      paused
          ? StrategyCodeReader::Prompt{name, "Scan to stop",
                                       "Point your camera at a QR code to fully stop this profile."}
          : StrategyCodeReader::Prompt{
                name + " - Pause", "Scan to pause",
                "Point your camera at a QR code to temporarily pause this profile."};
  return readStopCode(reader_, session, prompt, reader_.itemRefusalText(),
                      [this, &context, session, paused] {
                        // Looked up again when the code is accepted, not taken from the prompt.
                        // Ending a paused session works without a profile; pausing needs one.
                        auto profile = session->blockedProfile();
                        if (paused) {
                          // Removed ahead of the stop sequence, so the pause timer is dealt with
                          // before the session ends.
                          if (profile) DeviceActivityCenterUtil::removePauseTimerActivity(*profile);
                          runStopSequence(context, session, SaveFailure::ignore);
                        } else if (profile) {
                          pause(*profile);
                        }
                      });
}

// Reports paused only when scheduling did not throw. A failure is logged, reported with the
// prefix, and returns before the paused status is reached.
void PauseTimerBlockingStrategy::pause(const BlockedProfiles& profile) {
  try {
    DeviceActivityCenterUtil::schedulePauseTimerActivity(profile);
  } catch (const std::exception& error) {
    platform::foundation::printLine(std::string("Failed to start pause timer activity: ") +
                                    error.what());
    // The session stays blocked; saying "paused" would promise a pause that never comes.
    reportError(std::string(kPauseFailedPrefix) + error.what());
    return;
  }
  reportStatus(SessionStatus::paused());
}

}  // namespace murvi
