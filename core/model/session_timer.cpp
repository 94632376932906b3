/*
 * Clamps the period arithmetic so that an end before the start gives zero seconds and an empty
 * range.
 */
#include "core/model/session_timer.h"

#include <algorithm>
#include <cmath>

namespace murvi {

using platform::foundation::Date;

double SessionTimer::seconds(Date date) const {
  // Before the start, a countdown holds at its full length.
  double s = endTime ? endTime->timeIntervalSince(std::max(date, startTime))
                     : date.timeIntervalSince(startTime);
  return std::max(s, 0.0);
}

std::optional<SessionTimer::Range> SessionTimer::countdownRange() const {
  if (!endTime) return std::nullopt;
  return Range{startTime, std::max(*endTime, startTime)};
}

std::optional<Date> SessionTimer::nextWholeMinute(Date date) const {
  if (endTime && *endTime <= date) return std::nullopt;
  Date anchor = endTime.value_or(startTime);
  // At 90 seconds before the end, floor(-1.5) + 1 = -1, so one minute before it; an exact minute
  // yields the following one.
  return anchor.addingTimeInterval((std::floor(date.timeIntervalSince(anchor) / 60) + 1) * 60);
}

}  // namespace murvi
