/*
 * Maps the timed-session settings to a JSON object and back, with the same two keys in both
 * directions.
 */
#include "core/model/strategy_timer_data.h"

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace coding = platform::foundation::coding;
using platform::foundation::Json;

void to_json(Json& j, const StrategyTimerData& d) {
  j = Json::object();
  coding::put(j, "durationInMinutes", d.durationInMinutes);
  coding::put(j, "hideStopButton", d.hideStopButton);
}

void from_json(const Json& j, StrategyTimerData& d) {
  // Fields are assigned one after the other, so an exception at the second key leaves the new
  // duration in d.
  d.durationInMinutes = coding::required<std::int64_t>(j, "durationInMinutes");
  d.hideStopButton = coding::required<bool>(j, "hideStopButton");
}

}  // namespace murvi
