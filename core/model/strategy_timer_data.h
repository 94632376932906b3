#pragma once
// The start settings of the timer strategies: how long a timed session lasts. Stored as JSON in
// a profile's strategyData; which record the data holds is decided by the profile's strategy.

#include <cstdint>

#include "platform/foundation/json_fwd.h"

namespace murvi {

struct StrategyTimerData {
  std::int64_t durationInMinutes = 60;
  // The stop button stays hidden until the duration has elapsed.
  bool hideStopButton = false;
};

void to_json(platform::foundation::Json& j, const StrategyTimerData& d);
void from_json(const platform::foundation::Json& j, StrategyTimerData& d);

}  // namespace murvi
