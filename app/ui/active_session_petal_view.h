#pragma once
// A running session drawn as a flower: a ring of gradient petals around an empty centre in
// one colour. With a clock tick a highlight travels the ring, one petal at a time swelling,
// brightening and coming to the front. Decoration only: no touches, hidden from accessibility.
// Owns no timer; the caller's tick drives every change.

#include <optional>
#include <vector>

#include "app/ui/active_session_animation_settings.h"
#include "platform/ui/ui.h"

namespace murvi {

struct ActiveSessionPetalView {
  platform::ui::Color color;
  ActiveSessionAnimationSettings settings = {};
  std::optional<long long> timerTick = std::nullopt;  // absent: a still picture

  // One petal as laid out in a space, in points and radians.
  struct Petal {
    int index = 0;
    double pulse = 0;  // 0 at rest ... 1 at the height of its highlight
    double width = 0;
    double length = 0;
    double centerX = 0;
    double centerY = 0;
    double rotation = 0;  // clockwise, about the petal's own centre
    double opacity = 0;
  };

  static int petalCount(const ActiveSessionAnimationSettings& settings);
  // The pulse of every petal; all 0 without a tick or with reduce motion.
  static std::vector<double> pulses(const ActiveSessionAnimationSettings& settings,
                                    std::optional<long long> tick, bool reduceMotion);
  static std::vector<Petal> layout(const ActiveSessionAnimationSettings& settings,
                                   platform::ui::Size space, std::optional<long long> tick,
                                   bool reduceMotion);
  // The petal outline (a teardrop pointing down) in a rectangle of that size.
  static platform::ui::Path petalPath(platform::ui::Size size);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
