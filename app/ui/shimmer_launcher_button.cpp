/*
 * Puts the launcher button together from a capsule backing, an optional moving band of light and
 * the label on top, then wraps it in the press style. The band depends on a state flag that starts
 * false and turns true when the button appears; that change is what sets the animation going.
 */
#include "app/ui/shimmer_launcher_button.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

// Tying the animation to isPressed makes both the shrinking and the return use the spring.
View LauncherButtonStyle::makeBody(View label, bool isPressed) {
  return label.scaleEffect(isPressed ? 0.94 : 1.0)
      .animation(Animation::spring(0.22, 0.72, 0), isPressed);
}

View LauncherButtonStyle::apply(const View& button) {
  return button.buttonStyle("LauncherButtonStyle", &LauncherButtonStyle::makeBody);
}

namespace {

View capsule() { return Capsule(true); }

// A diagonal band of light in a capsule of w × h; parked left of the capsule until the sweep
// starts, then repeatedly carried across it.
View sweep(bool isShimmering, double w, double h) {
  // For a capsule of 300 × 56 the band is 102 wide and 123.2 tall, and its horizontal offset runs
  // from -165 to 345. The extra height lets the tilted band cover the capsule from top to bottom.
  // The repetition does not reverse, so each pass starts again from the left.
  return ZStack({Rectangle()
                     .fill(LinearGradient::colors({Color::clear(), Color::white().opacity(0.12),
                                                   Color::white().opacity(0.38),
                                                   Color::white().opacity(0.12), Color::clear()},
                                                  UnitPoint::top(), UnitPoint::bottom()))
                     .frame(0.34 * w, 2.2 * h)
                     .rotationEffect(18)
                     .offset(isShimmering ? 1.15 * w : -0.55 * w, -0.55 * h)
                     .animation(Animation::linear(ShimmerLauncherButton::shimmerAnimationDuration)
                                    .delay(ShimmerLauncherButton::shimmerRepeatDelay)
                                    .repeatForever(false),
                                isShimmering)})
      .frame(w, h);
}

}  // namespace

View ShimmerLauncherButton::body(Context& ctx) const {
  const bool reduceMotion = ctx.reduceMotion();
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  // Kept as view state so that the flag outlasts a redraw; a plain local would be false again each
  // time.
  auto isShimmering = ctx.state<bool>("isShimmering", false);

  // An asset image takes precedence over the symbol.
  View icon = imageName ? AssetImage(*imageName).resizable().scaledToFit().frame(24, 24)
                        : SystemImage(iconName).font(Font::system(18, Weight::bold));
  View backing =
      capsule()
          .fill(theme.opacity(isEnabled ? 0.72 : 0.34))
          .background(capsule().fill(Material::ultraThin))
          .overlay(capsule().strokeBorder(Color::white().opacity(isEnabled ? 0.24 : 0.14), 1));
  // The sweep is taller than the capsule and travels past its ends, hence the clipping.
  if (isEnabled && !reduceMotion)
    // The capsule is as wide as the space offered and `height` tall.
    backing = backing.overlay(sweep(isShimmering.get(), ctx.proposedSize().width, height)
                                  .clipShape(capsule())
                                  .blendMode(BlendMode::screen));

  // Width and height are set before the background, so the backing fills the whole button and not
  // just the area behind the icon and title.
  View label = HStack({icon, Text(title).font(Font::title3()).fontWeight(Weight::semibold)},
                      VerticalAlignment::center, 10)
                   .frame(Frame{.maxWidth = infinity})
                   .frame(std::nullopt, height)
                   .background(backing)
                   .shadow(theme.opacity(isEnabled ? 0.24 : 0), 12, 0, 6)
                   .contentShape(capsule());

  auto run = action;
  return LauncherButtonStyle::apply(Button(label,
                                           [run] {
                                             if (run) run();
                                           }))
      .foreground(Color::white())
      .disabled(!isEnabled)
      .accessibilityLabel(accessibilityLabel)
      .onAppear([isShimmering, reduceMotion] {
        if (!reduceMotion) isShimmering.set(true);
      });
}

}  // namespace murvi
