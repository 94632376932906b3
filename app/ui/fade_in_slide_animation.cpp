/*
 * Keeps opacity and offset as view state, starting at 0 and slideOffset, and springs them to 1 and
 * 0 when the content appears.
 */
#include "app/ui/fade_in_slide_animation.h"

namespace murvi {

using namespace platform::ui;

View FadeInSlideAnimation::body(Context& ctx) const {
  auto opacity = ctx.state<double>("opacity", 0);
  auto offset = ctx.state<double>("offset", slideOffset);
  const auto spring = Animation::spring(duration, 0.6, 0).delay(delay);
  return content.opacity(opacity.get()).offset(0, offset.get()).onAppear([opacity, offset, spring] {
    // Both changes share one animation, so fade and slide start together after the delay.
    withAnimation(spring, [&] {
      opacity.set(1);
      offset.set(0);
    });
  });
}

View fadeInSlide(View content, double delay, double slideOffset, double duration) {
  return embed(FadeInSlideAnimation{std::move(content), delay, slideOffset, duration});
}

}  // namespace murvi
