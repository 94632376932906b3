#include "app/insights/session_intervals.h"

namespace murvi {

platform::foundation::Date dayAfter(const platform::foundation::Calendar& calendar,
                                    platform::foundation::Date first, int days) {
  return calendar.date(platform::foundation::CalendarComponent::day, days, first)
      .value_or(first.addingTimeInterval(86400.0 * days));
}

}  // namespace murvi
