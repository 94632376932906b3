/*
 * Writes and reads the pause length under one JSON key; both functions must spell it alike, or
 * settings stored earlier no longer load.
 */
#include "core/model/strategy_pause_timer_data.h"

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace coding = platform::foundation::coding;
using platform::foundation::Json;

void to_json(Json& j, const StrategyPauseTimerData& d) {
  j = Json::object();
  coding::put(j, "pauseDurationInMinutes", d.pauseDurationInMinutes);
}

void from_json(const Json& j, StrategyPauseTimerData& d) {
  d.pauseDurationInMinutes = coding::required<std::int64_t>(j, "pauseDurationInMinutes");
}

}  // namespace murvi
