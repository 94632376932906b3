#pragma once
// One stretch of time during which a zone keeps one offset.

#include <cstdint>
#include <limits>

namespace platform::foundation {

struct TimeZonePeriod {
  static constexpr std::int64_t kBeginningOfTime = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();

  // [begin, end) in seconds since 1970.
  std::int64_t begin = kBeginningOfTime;
  std::int64_t end = kEndOfTime;
  int offset = 0;  // seconds east of GMT
  bool daylight = false;

  bool operator==(const TimeZonePeriod&) const = default;
};

}  // namespace platform::foundation
