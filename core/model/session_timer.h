#pragma once
// A period to display: a start and an optional end. With an end it counts down, without one it
// counts up from the start. A plain value, usable on any thread.

#include <optional>

#include "platform/foundation/date.h"

namespace murvi {

struct SessionTimer {
  platform::foundation::Date startTime;
  std::optional<platform::foundation::Date> endTime;

  bool operator==(const SessionTimer&) const = default;

  // Count-up: date − start. Countdown: end − (the later of date and start). Never negative.
  double seconds(platform::foundation::Date date) const;

  // For the widget's timelines.
  bool isCountdown() const { return endTime.has_value(); }
  struct Range {
    platform::foundation::Date lower;
    platform::foundation::Date upper;
    bool operator==(const Range&) const = default;
  };
  // From start to the later of end and start; none without an end.
  std::optional<Range> countdownRange() const;
  // The next whole minute counted from the end (or the start when open-ended); none once the
  // end has been reached.
  std::optional<platform::foundation::Date> nextWholeMinute(platform::foundation::Date date) const;
};

}  // namespace murvi
