#pragma once
// A UTC wall time computed by the C library, so that tests of the calendar, the time zones and
// the formatters do not check the code under test against itself.

#include <cstdint>
#include <ctime>

#include "platform/foundation/date.h"

namespace murvi::test {

inline std::int64_t utcSeconds(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return timegm(&t);
}

inline platform::foundation::Date utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return platform::foundation::Date::fromTimeIntervalSince1970(
      static_cast<double>(utcSeconds(y, mo, d, h, mi, s)));
}

}  // namespace murvi::test
