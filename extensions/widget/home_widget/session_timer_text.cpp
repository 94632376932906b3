/*
 * Builds the session's clock as one self-advancing text: down through the countdown range if there
 * is one, else up from the start, with a far-future end so it doesn't stop.
 */
#include "extensions/widget/home_widget/session_timer_text.h"

namespace murvi {

namespace ui = platform::ui;
using platform::foundation::Date;

ui::View SessionTimerText::timerText() const {
  if (auto range = timer.countdownRange()) return ui::TimerText(range->lower, range->upper, true);
  return ui::TimerText(timer.startTime, Date::distantFuture(), false);
}

ui::View SessionTimerText::body(ui::Context&) const { return timerText().monospacedDigit(); }

}  // namespace murvi
