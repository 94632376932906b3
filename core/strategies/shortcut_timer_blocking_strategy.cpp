/*
 * Chooses between an immediate timer start and one that asks first, and supplies the tag for its
 * sessions.
 */
#include "core/strategies/shortcut_timer_blocking_strategy.h"

#include "core/strategies/manual_blocking_strategy.h"

namespace murvi {

ShortcutTimerBlockingStrategy::ShortcutTimerBlockingStrategy()
    : TimerBlockingStrategy(id, std::nullopt) {}

std::optional<StrategySheet> ShortcutTimerBlockingStrategy::startBlocking(
    platform::data::ModelContext& context, std::shared_ptr<BlockedProfiles> profile,
    std::optional<bool> forceStart) {
  // Comparing the optional itself with true sends both an empty value and false down the asking
  // path; StrategyManager's ordinary start passes false.
  if (forceStart == true) {
    startBlockingWithSettings(context, profile, true);
    return std::nullopt;
  }
  return startBlockingAsking(context, profile, false);
}

std::string ShortcutTimerBlockingStrategy::sessionTag(const BlockedProfiles& profile) const {
  return profile.blockingStrategyId().value_or(ManualBlockingStrategy::id);
}

}  // namespace murvi
