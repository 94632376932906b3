#pragma once
// A wall time in the time zone the test set (the device's calendar), for tests that speak of
// "Tuesday 09:00 in Berlin" rather than of seconds. Tests of the calendar itself check against
// utc_date.h instead, so that they do not check the code under test against itself.

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace murvi::test {

inline platform::foundation::DateComponents wallTime(int y, int mo, int d, int h, int mi,
                                                     int s = 0) {
  platform::foundation::DateComponents c;
  c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
  return c;
}

inline platform::foundation::Date localDate(int y, int mo, int d, int h, int mi, int s = 0) {
  return *platform::foundation::Calendar::current().date(wallTime(y, mo, d, h, mi, s));
}

}  // namespace murvi::test
