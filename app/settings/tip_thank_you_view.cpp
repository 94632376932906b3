/*
 * Draws the message from two stored flags that start false and turn true when the view appears.
 * One drives the heart's scale, the other the text's opacity and offset, and each is also the
 * value its animation is tied to. Reduced motion overrides both flags and leaves the animations
 * empty.
 */
#include "app/settings/tip_thank_you_view.h"

namespace murvi {

using namespace platform::ui;

View TipThankYouView::body(Context& ctx) const {
  bool reduceMotion = ctx.reduceMotion();
  auto isPulsing = ctx.state<bool>("isPulsing", false);
  auto isTextVisible = ctx.state<bool>("isTextVisible", false);
  bool pulsing = isPulsing.get() && !reduceMotion;
  // Under reduced motion the text does not wait for the flag: opacity is 1 and offset 0 even
  // before onAppear runs.
  bool textShown = isTextVisible.get() || reduceMotion;
  std::optional<Animation> pulse;
  std::optional<Animation> reveal;
  if (!reduceMotion) {
    pulse = Animation::easeInOut(0.55).repeatForever(true);
    // The text starts to move 0.15 s after its flag turns and has settled at 0.65 s.
    reveal = Animation::easeOut(0.5).delay(0.15);
  }
  return VStack({SystemImage("heart.fill")
                     .font(Font::system(88))
                     .foreground(Color::pink())
                     .scaleEffect(pulsing ? 1.12 : 1)
                     .animation(pulse, isPulsing.get())
                     .accessibilityHidden()
                     .identifier("thankYouHeart"),
                 VStack({Text("Thank you so much!").font(Font::title2()).bold(),
                         Text("Your support means a lot and helps keep Murvi going.")
                             .font(Font::body())
                             .foreground(Color::secondary())},
                        HorizontalAlignment::center, 12)
                     .multilineTextAlignment(TextAlignment::center)
                     .opacity(textShown ? 1 : 0)
                     .offset(0, textShown ? 0 : 20)
                     .animation(reveal, isTextVisible.get())
                     .identifier("thankYouText")},
                HorizontalAlignment::center, 28)
      .padding(32)
      .frame(Frame{.maxWidth = 420})
      .accessibilityElement("combine")
      .onAppear([isPulsing, isTextVisible] {
        // The flags change here because the animations play on a change from false to true.
        isPulsing.set(true);
        isTextVisible.set(true);
      });
}

}  // namespace murvi
