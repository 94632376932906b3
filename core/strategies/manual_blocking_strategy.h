#pragma once
// "Manual": a session starts and stops from a button in the app, with nothing to scan.

#include "core/strategies/blocking_session_sequences.h"

namespace murvi {

class ManualBlockingStrategy final : public BlockingSessionSequences {
 public:
  static constexpr const char* id = "ManualBlockingStrategy";

  ManualBlockingStrategy();

  // Starts at once with the tag "ManualBlockingStrategy"; no sheet.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // Stops at once, whatever the profile's unlock items say; no sheet.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;
};

}  // namespace murvi
