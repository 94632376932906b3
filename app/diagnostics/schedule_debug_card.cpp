/*
 * Shows a schedule's stored fields along with values derived from them: the window's length,
 * whether today is a scheduled day and whether the last update is over 15 minutes old.
 */
#include "app/diagnostics/schedule_debug_card.h"

#include "app/diagnostics/debug_row.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Pads only the minutes: 9 and 5 give "9:05".
std::string clockText(int hour, int minute) {
  char out[32];
  std::snprintf(out, sizeof out, "%d:%02d", hour, minute);
  return out;
}

}  // namespace

View ScheduleDebugCard::body(Context&) const {
  std::string days;
  for (auto day : schedule.days) days += (days.empty() ? "" : ", ") + weekdayName(day);
  // From 22:00 to 6:30 this gives -57600 + 1800 = -55800, and adding a day yields 30600 seconds.
  // Equal start and end times count as a full day.
  int window = (schedule.endHour - schedule.startHour) * 3600 +
               (schedule.endMinute - schedule.startMinute) * 60;
  if (window <= 0) window += 86400;  // the window runs over midnight
  // Read once so that both checks below use the same instant.
  const auto now = platform::foundation::Clock::now();
  return debugCard({
      {row("Is Active", debugText(!schedule.days.empty())), row("Summary", schedule.summaryText()),
       row("Updated At", debugDateText(schedule.updatedAt))},
      {row("Days", days), row("Start Time", clockText(schedule.startHour, schedule.startMinute)),
       row("End Time", clockText(schedule.endHour, schedule.endMinute)),
       row("Duration (seconds)", std::to_string(window))},
      {row("Is Today Scheduled",
           debugText(schedule.isActiveDay(now, platform::foundation::Calendar::current()))),
       row("Older Than 15 Minutes", debugText(now.timeIntervalSince(schedule.updatedAt) > 900))},
  });
}

}  // namespace murvi
