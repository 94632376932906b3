#include "app/insights/session_intervals.h"

namespace murvi {

platform::foundation::Date dayAfter(const platform::foundation::Calendar& calendar,
                                    platform::foundation::Date first, int days) {
  return calendar.startOfDay(first, days);
}

}  // namespace murvi
