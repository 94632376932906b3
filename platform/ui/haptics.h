#pragma once
// Haptic feedback. Components play it imperatively (a tap's impact) or declare it with
// sensoryFeedback; either way it reaches every listener: the runtime's log (tests) and the
// application layer, which forwards it to the device host. An impact may carry an intensity
// (0...1) that scales its strength.

#include <functional>
#include <optional>

#include "platform/ui/observable.h"
#include "platform/ui/view.h"

namespace platform::ui {

struct HapticEvent {
  HapticFeedback feedback = HapticFeedback::impactMedium;
  std::optional<double> intensity;
  bool operator==(const HapticEvent&) const = default;
};

class Haptics {
 public:
  static void play(HapticFeedback feedback, std::optional<double> intensity = std::nullopt);
  [[nodiscard]] static Subscription listen(std::function<void(HapticFeedback)> listener);
  // The same, with the intensity each feedback was played at.
  [[nodiscard]] static Subscription listenToEvents(
      std::function<void(const HapticEvent&)> listener);
};

}  // namespace platform::ui
