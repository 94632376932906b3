// The schedule's next start as people read it. Apart from the schedule's arithmetic, so that
// the extensions, which only compute starts, do not link the date formatter and its ICU.

#include "core/model/blocked_profile_schedule.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {
namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::Date;

std::optional<std::string> BlockedProfileSchedule::nextStartText(Date now, const Calendar& calendar,
                                                                 bool prefix) const {
  auto start = nextStartDate(now, calendar, 15);
  if (!start) return std::nullopt;
  foundation::DateFormatter formatter;
  if (calendar.isDateInToday(*start)) {
    formatter.dateFormat = "'Today at' h:mm a";
  } else if (calendar.isDateInTomorrow(*start)) {
    formatter.dateFormat = "'Tomorrow at' h:mm a";
  } else {
    formatter.dateFormat = "EEEE, MMM d 'at' h:mm a";
  }
  auto text = formatter.string(*start);
  return prefix ? "Next start: " + text : text;
}

}  // namespace murvi
