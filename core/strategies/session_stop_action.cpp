/*
 * Works out the session's action button: sessionStopAction decides whether acting is allowed, and
 * sessionActionButton turns that, the strategy and the pause state into a label and icons.
 */
#include "core/strategies/session_stop_action.h"

#include "core/model/blocked_profiles.h"

namespace murvi {

SessionActionButton sessionActionButton(const StrategyCatalogueEntry& strategy, bool isPaused,
                                        bool canStop) {
  if (canStop) {
    if (!strategy.hasPauseMode) return {"Stop", "stop.fill", std::nullopt};
    if (!isPaused) return {"Pause", "pause.fill", "PauseStickerIcon"};
    return {"End", "stop.fill", std::nullopt};
  }
  // A paused session falls through to "Stop Locked", since its next action would be to end, not
  // pause.
  if (strategy.hasPauseMode && !isPaused) return {"Pause Locked", "lock.fill", std::nullopt};
  return {"Stop Locked", "lock.fill", std::nullopt};
}

SessionStopAction sessionStopAction(const BlockedProfiles& profile, double elapsedSeconds,
                                    bool isPaused, bool isHardModeLocked) {
  // Hard mode wins: even when the elapsed time makes the button available, the lock keeps it
  // disallowed.
  const bool allowed = profile.isStopButtonAvailable(elapsedSeconds) && !isHardModeLocked;
  const auto& strategy = StrategyCatalogue::entryForProfile(profile.blockingStrategyId());
  return {sessionActionButton(strategy, isPaused, allowed), allowed};
}

}  // namespace murvi
