/*
 * Makes the settings record from raw numbers and codes it as JSON. The ranges are applied in
 * encodedData alone, on the way out; reading takes the stored numbers as they stand.
 */
#include "core/model/soft_unblock_strategy_data.h"

#include <algorithm>

#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
using foundation::Json;

std::optional<foundation::Data> SoftUnblockStrategyData::encodedData(
    std::int64_t accessDurationInMinutes, std::int64_t maximumUnblockCount,
    std::optional<std::int64_t> allowanceResetIntervalInHours) {
  SoftUnblockStrategyData d;
  // Values outside move to the nearer bound: 90 minutes becomes 60, and 0 becomes 5.
  d.accessDurationInMinutes = std::clamp<std::int64_t>(accessDurationInMinutes, 5, 60);
  d.maximumUnblockCount = std::clamp<std::int64_t>(maximumUnblockCount, 1, 10);
  // Out of range is not clamped: a window the sheet cannot offer means none at all.
  if (allowanceResetIntervalInHours && *allowanceResetIntervalInHours >= 1 &&
      *allowanceResetIntervalInHours <= 24) {
    // 24 is kept, while 0 or 25 leaves the member absent, so the allowance never renews.
    d.allowanceResetIntervalInHours = allowanceResetIntervalInHours;
  }
  try {
    return foundation::encodeToData(d);
  } catch (const foundation::EncodingError&) {
    // Only an encoding error becomes an absent result; other exceptions reach the caller.
    return std::nullopt;  // Ignored: callers keep the profile's earlier settings.
  }
}

void to_json(Json& j, const SoftUnblockStrategyData& d) {
  j = Json::object();
  coding::put(j, "accessDurationInMinutes", d.accessDurationInMinutes);
  coding::put(j, "maximumUnblockCount", d.maximumUnblockCount);
  coding::putIfPresent(j, "allowanceResetIntervalInHours", d.allowanceResetIntervalInHours);
}

void from_json(const Json& j, SoftUnblockStrategyData& d) {
  // The two numbers are required although the struct has defaults: 15 and 3 do not stand in for a
  // missing key.
  d.accessDurationInMinutes = coding::required<std::int64_t>(j, "accessDurationInMinutes");
  d.maximumUnblockCount = coding::required<std::int64_t>(j, "maximumUnblockCount");
  d.allowanceResetIntervalInHours =
      coding::optional<std::int64_t>(j, "allowanceResetIntervalInHours");
}

}  // namespace murvi
