#pragma once
// The start settings of the temporary-access strategies: how long one open lasts, how many
// opens an allowance window holds and how long a window is. Stored as JSON in a profile's
// strategyData and read by the monitor and both shield extensions.

#include <cstdint>
#include <optional>

#include "platform/foundation/data.h"
#include "platform/foundation/json_fwd.h"

namespace murvi {

struct SoftUnblockStrategyData {
  std::int64_t accessDurationInMinutes = 15;
  std::int64_t maximumUnblockCount = 3;
  // Absent: the allowance never renews during a session.
  std::optional<std::int64_t> allowanceResetIntervalInHours;

  bool operator==(const SoftUnblockStrategyData&) const = default;

  // The JSON of the record with its values brought into the ranges the sheets offer (access
  // 5...60 minutes, 1...10 opens, a window of 1...24 hours or none); absent when encoding fails.
  static std::optional<platform::foundation::Data> encodedData(
      std::int64_t accessDurationInMinutes, std::int64_t maximumUnblockCount,
      std::optional<std::int64_t> allowanceResetIntervalInHours);
};

void to_json(platform::foundation::Json& j, const SoftUnblockStrategyData& d);
void from_json(const platform::foundation::Json& j, SoftUnblockStrategyData& d);

}  // namespace murvi
