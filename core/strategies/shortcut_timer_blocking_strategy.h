#pragma once
// "Timer + Manual": a session of a chosen length that the stop button ends early. Starts asked
// for by force (links, intents) skip the duration sheet.

#include "core/strategies/timer_blocking_strategy.h"

namespace murvi {

class ShortcutTimerBlockingStrategy final : public TimerBlockingStrategy {
 public:
  static constexpr const char* id = "ShortcutTimerBlockingStrategy";

  ShortcutTimerBlockingStrategy();

  // An explicit `forceStart` true starts at once with the stored settings and no sheet; every
  // other start is an ordinary one whose session is not force-started.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;

 protected:
  // The profile's own strategy identifier, else "ManualBlockingStrategy".
  std::string sessionTag(const BlockedProfiles& profile) const override;
};

}  // namespace murvi
