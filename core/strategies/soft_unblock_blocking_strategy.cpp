/*
 * Starts and stops sessions that come with an allowance of short opens. A start either goes
 * straight to startSession or returns a sheet whose onStart callback writes the chosen settings to
 * the profile, saves the context, refreshes the snapshot and then calls the same startSession. A
 * stop begins a code read and leaves the stop sequence to a callback. These callbacks hold this
 * strategy and the context by pointer and reference, so both must outlive the sheet or the pending
 * read.
 */
#include "core/strategies/soft_unblock_blocking_strategy.h"

#include <algorithm>

#include "core/model/soft_unblock_strategy_data.h"
#include "platform/data/model_error.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;

SoftUnblockBlockingStrategy::SoftUnblockBlockingStrategy(
    std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type)
    : BlockingSessionSequences(id), reader_(type) {}

std::optional<StrategySheet> SoftUnblockBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  if (!profile->shouldAskForStartSettings()) {
    startSession(context, profile, forceStart);
    return std::nullopt;
  }

  // The sheet opens at the stored settings brought into the ranges it offers.
  std::int64_t minutes = 15;
  std::int64_t opens = 3;
  std::optional<std::int64_t> resetHours;
  std::optional<SoftUnblockStrategyData> decoded;
  // With no stored data, or none that yields settings, the sheet keeps the defaults above: 15
  // minutes, 3 opens and no reset interval.
  if (auto stored = profile->strategyData())
    decoded = foundation::decodeFromData<SoftUnblockStrategyData>(*stored);
  if (decoded) {
    // A stored value out of range moves to the nearest end: 90 minutes opens the sheet at 60, and
    // 0 opens becomes 1.
    minutes = std::clamp<std::int64_t>(decoded->accessDurationInMinutes, 5, 60);
    opens = std::clamp<std::int64_t>(decoded->maximumUnblockCount, 1, 10);
    const auto hours = decoded->allowanceResetIntervalInHours;
    // Unlike the two values above, an interval outside 1 to 24 is dropped, not clamped: a stored
    // 48 opens the sheet with no reset, and its last-used interval falls back to 6.
    if (hours && *hours >= 1 && *hours <= 24) resetHours = hours;
  }

  auto onStart = guarded<std::int64_t, std::int64_t, std::optional<std::int64_t>>(
      [this, &context, profile, forceStart](std::int64_t minutes, std::int64_t opens,
                                            std::optional<std::int64_t> resetHours) {
        const auto data = SoftUnblockStrategyData::encodedData(minutes, opens, resetHours);
        if (!data) {
          reportError(kSettingsSaveFailedMessage);
          return;
        }
        profile->setStrategyData(*data);
        profile->setUpdatedAt(foundation::Clock::now());
        try {
          context.save();
        } catch (const platform::data::ModelError&) {
          // The allowance would not survive a restart, so no session starts on it.
          reportError(kSettingsSaveFailedMessage);
          return;
        }
        // Refreshed after the save, so a refused save leaves the snapshot alone, and before the
        // start, so the session begins with the new settings in it.
        BlockedProfiles::updateSnapshot(*profile);
        startSession(context, profile, forceStart);
      });
  return SoftUnblockConfigurationSheet{
      .profileName = profile->name(),
      .actionTitle = "Start Blocking",
      .onStart = onStart,
      .maximumUnblockCount = opens,
      .accessDurationInMinutes = minutes,
      .allowanceResetIntervalInHours = resetHours,
      .lastAllowanceResetIntervalInHours = resetHours.value_or(6),
  };
}

void SoftUnblockBlockingStrategy::startSession(platform::data::ModelContext& context,
                                               const BlockedProfiles::Ptr& profile,
                                               std::optional<bool> forceStart) {
  auto session =
      runStartSequence(context, profile, getIdentifier(), forceStart, Restrictions::afterInsert);
  reportStatus(SessionStatus::started(session));
}

std::optional<StrategySheet> SoftUnblockBlockingStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  // A session may have lost its profile; the prompt then carries an empty name and the read still
  // goes ahead.
  auto profile = session->blockedProfile();
  return readStopCode(reader_, session,
                      {profile ? profile->name() : std::string(), "Scan to stop",
                       "Point your camera at a QR code or barcode to stop this profile."},
                      refusalText(), [this, &context, session] {
                        runStopSequence(context, session, SaveFailure::report);
                      });
}

std::string SoftUnblockBlockingStrategy::refusalText() const {
  return reader_.type() == PhysicalUnblockItem::PhysicalUnblockType::nfc
             ? "This NFC tag can't stop this profile."
             : "This QR code or barcode can't stop this profile.";
}

}  // namespace murvi
