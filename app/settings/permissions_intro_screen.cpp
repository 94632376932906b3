/*
 * Lays out a title, a shield with two rings and an explanatory text, and animates them from three
 * pieces of view state. On appearance one state grows the shield and another fades in the shield
 * and texts; a delayed task then switches on the third, which sets the rings going. It requests no
 * access itself, and the helper functions only turn the current state values into views.
 */
#include "app/settings/permissions_intro_screen.h"

#include "app/settings/support_links.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/run_loop.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Fixed in height but not in width: a long title or large text size wraps onto more lines instead
// of being cut short.
View title(bool shown) {
  return Text("One Last Step")
      .font(Font::system(34, Weight::bold))
      .foreground(Color::primary())
      .multilineTextAlignment(TextAlignment::center)
      .fixedSize(false, true)
      .opacity(shown ? 1 : 0)
      .offset(0, shown ? 0 : -20);
}

// Draws the rings first so that the shield lies on top of them. Each ring grows from 220 to 286
// points while fading from 0.6 to 0, then starts again from the small size, as the repeat does not
// reverse. The second ring begins 0.6 seconds after the first, which staggers the two waves.
View shieldStage(const Color& theme, double shieldScale, bool showContent, bool pulse) {
  std::vector<View> layers;
  for (int i = 0; i < 2; ++i) {
    // The rings do not wait for the content: they are visible before the pulse starts.
    layers.push_back(
        Circle()
            .stroke(LinearGradient::colors({theme.opacity(0.3), theme.opacity(0.1)},
                                           UnitPoint::topLeading(), UnitPoint::bottomTrailing()),
                    3)
            .frame(220, 220)
            .scaleEffect(pulse ? 1.3 : 1.0)
            .opacity(pulse ? 0 : 0.6)
            .animation(Animation::easeOut(2).repeatForever(false).delay(i * 0.6), pulse));
  }
  layers.push_back(AssetImage("ShieldSticker")
                       .resizable()
                       .scaledToFit()
                       .frame(200, 200)
                       .scaleEffect(shieldScale)
                       .shadow(theme.opacity(0.22), 16, 0, 8)
                       .opacity(showContent ? 1 : 0)
                       .identifier("permissionsShield"));
  // Scaling does not change the layout, so the height is set by hand: 300 leaves room for a ring
  // at its largest, 220 × 1.3 = 286.
  return ZStack(layers).frame(std::nullopt, 300);
}

View explanation(const Color& theme, bool shown) {
  // Made as a text run, not a separate link view, so that it flows and wraps inside the sentence
  // around it.
  TextRun link = TextRun::linked("100% open source", kSourceRepositoryURL, theme);
  return VStack({Text("Murvi needs Screen Time access to block your chosen apps and websites "
                      "during focus "
                      "sessions.")
                     .font(Font::system(15))
                     .foreground(Color::primary())
                     .multilineTextAlignment(TextAlignment::center)
                     .modifier("lineSpacing", args::Number{4}),
                 Text(std::vector<TextRun>{
                          TextRun::plain("Your trust matters. Murvi is "), link,
                          TextRun::plain(", so you can see exactly how it works. No account "
                                         "required. No tracking.")})
                     .font(Font::system(16))
                     .foreground(Color::secondary())
                     .tint(theme)
                     .multilineTextAlignment(TextAlignment::center)
                     .modifier("lineSpacing", args::Number{4})
                     .identifier("permissionsTrust")},
                HorizontalAlignment::center, 16)
      .fixedSize(false, true)
      .padding(Edge::horizontal, 10)
      .opacity(shown ? 1 : 0)
      .offset(0, shown ? 0 : 20);
}

}  // namespace

View PermissionsIntroScreen::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto showContent = ctx.state<bool>("showContent", false);
  auto shieldScale = ctx.state<double>("shieldScale", 0.5);
  auto pulseAnimation = ctx.state<bool>("pulseAnimation", false);
  Color color = theme.themeColor();
  return VStack({title(showContent.get()), Spacer(24),
                 shieldStage(color, shieldScale.get(), showContent.get(), pulseAnimation.get()),
                 Spacer(24), explanation(color, showContent.get())},
                HorizontalAlignment::center, 0)
      .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
      .onAppear([showContent, shieldScale] {
        // The shield begins to grow from half size 0.1 seconds before it and the texts begin to
        // fade in, so it is already moving when it becomes visible.
        withAnimation(Animation::spring(0.8, 0.6, 0).delay(0.2), [&] { shieldScale.set(1.0); });
        withAnimation(Animation::easeOut(0.6).delay(0.3), [&] { showContent.set(true); });
      })
      .task([pulseAnimation](const std::function<bool()>& cancelled) {
        // The rings' own animation carries the pulse; this only switches it on.
        platform::foundation::RunLoop::main().after(0.5, [pulseAnimation, cancelled] {
          // The screen may have gone away during the delay, so cancellation is checked when the
          // timer fires. The flag has to be false on the first draw and change later, because the
          // rings' repeating animation is triggered by that change.
          if (!cancelled()) pulseAnimation.set(true);
        });
      });
}

}  // namespace murvi
