#include "core/strategies/timer_blocking_strategy.h"

#include <algorithm>

#include "core/enforcement/device_activity_center_util.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;

TimerBlockingStrategy::TimerBlockingStrategy(
    std::string_view id, std::optional<PhysicalUnblockItem::PhysicalUnblockType> codeType)
    : BlockingSessionSequences(id),
      reader_(codeType ? std::make_unique<StrategyCodeReader>(*codeType) : nullptr) {}

std::optional<StrategySheet> TimerBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  return startBlockingAsking(context, profile, forceStart);
}

std::optional<StrategySheet> TimerBlockingStrategy::startBlockingAsking(
    platform::data::ModelContext& context, const BlockedProfiles::Ptr& profile,
    std::optional<bool> forceStart) {
  if (!profile->shouldAskForStartSettings()) {
    startBlockingWithSettings(context, profile, forceStart);
    return std::nullopt;
  }

  // The sheet opens at the stored settings; absent settings open it at the default hour, data
  // of another shape at the shortest length.
  const auto stored = profile->strategyData();
  std::optional<StrategyTimerData> decoded;
  if (stored) decoded = foundation::decodeFromData<StrategyTimerData>(*stored);
  const double initialMinutes =
      decoded ? static_cast<double>(decoded->durationInMinutes) : (stored ? 15.0 : 60.0);

  auto onSelected = guarded<const StrategyTimerData&>(
      [this, &context, profile, forceStart](const StrategyTimerData& data) {
        try {
          storeStartSettings(context, *profile, foundation::encodeToData(data));
        } catch (const foundation::EncodingError&) {
          // Ignored: the session starts with the settings the profile already had.
        }
        startBlockingWithSettings(context, profile, forceStart);
      });
  return TimerDurationSheet{
      .profileName = profile->name(),
      .actionTitle = "Set Duration",
      .onDurationSelected = onSelected,
      .durationMinutes = initialMinutes,
      .isSliding = false,
      .hideStopButton = decoded ? decoded->hideStopButton : false,
      .minMinutes = 15,
      .maxMinutes = 1439,
      .smallIncrement = 5,
      .largeIncrement = 15,
      .snapPoints = {15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 1440},
      .snapThreshold = 10,
  };
}

void TimerBlockingStrategy::startBlockingWithSettings(platform::data::ModelContext& context,
                                                      const BlockedProfiles::Ptr& profile,
                                                      std::optional<bool> forceStart) {
  if (!profile->strategyData()) {
    reportError(kNoDurationMessage);
    return;
  }
  // The interval is registered before the session exists, so a refusal leaves nothing behind.
  // Its start handler may run before the session below is stored; with no running session it
  // applies the restrictions all the same.
  if (!registerStrategyTimer(*profile)) {
    reportError(kTimerFailedMessage);
    return;
  }
  auto session =
      runStartSequence(context, profile, sessionTag(*profile), forceStart, Restrictions::none);
  reportStatus(SessionStatus::started(session));
}

std::optional<StrategySheet> TimerBlockingStrategy::stopBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) {
  if (!reader_) {
    runStopSequence(context, session, SaveFailure::ignore);
    return std::nullopt;
  }
  auto profile = session->blockedProfile();
  return readStopCode(*reader_, session,
                      {profile ? profile->name() : std::string(), "Scan to stop",
                       "Point your camera at a QR code to deactivate a profile."},
                      reader_->itemRefusalText(), [this, &context, session] {
                        runStopSequence(context, session, SaveFailure::ignore);
                      });
}

bool TimerBlockingStrategy::registerStrategyTimer(const BlockedProfiles& profile) {
  // The registration only prints a refusal; the registry tells whether the interval is there.
  DeviceActivityCenterUtil::startStrategyTimerActivity(profile);
  const auto name = DeviceActivityCenterUtil::strategyTimerActivityName(profile.id());
  const auto monitored = platform::screentime::DeviceActivityCenter().activities();
  return std::find(monitored.begin(), monitored.end(), name) != monitored.end();
}

std::string TimerBlockingStrategy::sessionTag(const BlockedProfiles&) const {
  return getIdentifier();
}

}  // namespace murvi
