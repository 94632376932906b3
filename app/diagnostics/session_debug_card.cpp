/*
 * Lays out one session as five groups of rows: identity and times, state flags, break, pause and
 * total duration. Nearly all values come straight from the session's accessors; the remaining
 * break allowance is worked out here from a single clock reading.
 */
#include "app/diagnostics/session_debug_card.h"

#include <algorithm>

#include "app/diagnostics/debug_row.h"
#include "app/ui/duration_text.h"
#include "platform/foundation/clock.h"

namespace murvi {

using namespace platform::ui;

View SessionDebugCard::body(Context&) const {
  // The pointer is dereferenced at once, so the card has to be given a session.
  const auto& s = *session;
  const auto now = platform::foundation::Clock::now();
  // Use beyond the allowance is held at zero: 900 allowed and 960 used give 0, not -60.
  const double remaining = std::max(0.0, s.breakAllowanceInSeconds() - s.usedBreakDuration(now));
  return debugCard({
      {row("Session ID", s.id()), row("Tag", s.tag()),
       row("Start Time", debugDateText(s.startTime())),
       row("End Time", s.endTime() ? debugDateText(*s.endTime()) : std::string("nil (active)")),
       row("Force Started", debugText(s.forceStarted()))},
      {row("Is Active", debugText(s.isActive())),
       row("Is Break Available", debugText(s.isBreakAvailable())),
       row("Is Break Active", debugText(s.isBreakActive())),
       row("Is Pause Active", debugText(s.isPauseActive()))},
      {row("Break Start Time", debugText(s.breakStartTime())),
       row("Break End Time", debugText(s.breakEndTime())),
       row("Used Break Duration", formatDurationHMS(s.usedBreakDurationInSeconds())),
       row("Remaining Break Allowance", formatDurationHMS(remaining))},
      {row("Pause Start Time", debugText(s.pauseStartTime())),
       row("Pause End Time", debugText(s.pauseEndTime()))},
      {row("Duration", formatDurationHMS(s.duration()))},
  });
}

}  // namespace murvi
