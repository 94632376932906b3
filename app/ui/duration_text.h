#pragma once
// The program's duration, day and period texts: whole minutes or seconds as short texts, a
// clock text, and dates and ranges written in the user's locale and calendar.

#include <cstdint>
#include <string>

#include "platform/foundation/date.h"

namespace platform::screentime {
struct FamilyActivitySelection;
}

namespace murvi {

// 45 -> "45 min", 60 -> "1h", 150 -> "2h 30m".
std::string formatDurationMinutes(std::int64_t minutes);
// "01:01:01"; negative as zero; hours may run past two digits.
std::string formatClockTime(double seconds);
// "0m" for nothing, "2m" below an hour, "1h" (minutes dropped) from an hour on.
std::string formatShortDuration(double seconds);
// "45s", "2m 30s", "1h 2m 5s".
std::string formatDurationHMS(double seconds);
// "0m" for nothing, "59m" below an hour, "1h 30m" from an hour on.
std::string formatDuration(double seconds);
// Wide weekday, abbreviated month and day ("Thursday, Mar 5" in English).
std::string formatDayLabel(platform::foundation::Date date);
// "Mar 1 - 7", "Jan 29 - Feb 4, 2026" or "Dec 28, 2025 - Jan 3, 2026".
std::string formatWeekRange(platform::foundation::Date start, platform::foundation::Date end);
// "Jan - Mar" within a year, "Dec 2025 - Jan 2026" across years.
std::string formatMonthRange(platform::foundation::Date start, platform::foundation::Date end);
// "Today", "Yesterday", else the medium date.
std::string formatRelativeDay(platform::foundation::Date date);
// The chosen apps, categories and domains counted together, followed by " items".
std::string selectionItemCountText(const platform::screentime::FamilyActivitySelection& selection);

// Seconds truncated toward zero to a whole number, for texts: not-a-number counts as 0 and
// values past the 64-bit range are held at its ends, so no conversion is undefined.
std::int64_t wholeSeconds(double seconds);

}  // namespace murvi
