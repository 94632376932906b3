#pragma once
// The live clock of a session in the widget and the Live Activity: counts down to the end when
// the timer has one, up from the start otherwise, always with an hours field once it reaches an
// hour. The system advances it by itself, so no entry per second is needed.

#include "core/model/session_timer.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SessionTimerText {
  SessionTimer timer;

  // The timer text before its digits are made monospaced.
  platform::ui::View timerText() const;
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
