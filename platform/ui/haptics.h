#pragma once
// Haptic feedback. Components play it imperatively (a tap's impact) or declare it with
// sensoryFeedback; either way it reaches every listener: the runtime's log (tests) and the
// application layer, which forwards it to the device host.

#include <functional>

#include "platform/ui/observable.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Haptics {
 public:
  static void play(HapticFeedback feedback);
  [[nodiscard]] static Subscription listen(std::function<void(HapticFeedback)> listener);
};

}  // namespace platform::ui
