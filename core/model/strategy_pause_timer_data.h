#pragma once
// The start settings of the pause-timer strategies: how long one pause lasts. Stored as JSON in
// a profile's strategyData.

#include <cstdint>

#include "platform/foundation/json_fwd.h"

namespace murvi {

struct StrategyPauseTimerData {
  std::int64_t pauseDurationInMinutes = 15;
};

void to_json(platform::foundation::Json& j, const StrategyPauseTimerData& d);
void from_json(const platform::foundation::Json& j, StrategyPauseTimerData& d);

}  // namespace murvi
