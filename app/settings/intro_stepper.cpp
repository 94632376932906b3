/*
 * Draws the navigation buttons and the progress dots from values its owner passes in. It never
 * changes the step itself: a tap calls the owner's callback, and the owner is expected to rebuild
 * the stepper with the new step. The only state kept here is the flag for the buttons' entrance;
 * the dots do not wait for it.
 */
#include "app/settings/intro_stepper.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The callback is copied into the action and may be empty, in which case a tap does nothing. The
// transition lets the button grow and fade in or out when the owner animates a step change that
// adds or removes it.
View backButton(const std::function<void()>& onBack) {
  return Button(HStack({SystemImage("chevron.left").font(Font::system(14, Weight::semibold)),
                        Text("Back").font(Font::system(16, Weight::semibold))})
                    .foreground(Color::primary())
                    .frame(Frame{.maxWidth = infinity, .minHeight = 50, .maxHeight = 50})
                    .background(Color::gray().opacity(0.1), RoundedRectangle(12, true)),
                [onBack] {
                  if (onBack) onBack();
                })
      .buttonStyle("plain")
      .transition(Transition::scale(0.01).combined(Transition::opacity()))
      .identifier("introBack");
}

// Has the same fixed height of 50 and the same unlimited width as Back, so the two share the row
// equally and Continue fills it when it stands alone.
View continueButton(const std::string& title, const Color& theme,
                    const std::function<void()>& onNext) {
  return Button(HStack({Text(title).font(Font::system(16, Weight::semibold)),
                        SystemImage("chevron.right").font(Font::system(14, Weight::semibold))})
                    .foreground(Color::white())
                    .frame(Frame{.maxWidth = infinity, .minHeight = 50, .maxHeight = 50})
                    .background(LinearGradient::colors({theme, theme.opacity(0.82)},
                                                       UnitPoint::topLeading(),
                                                       UnitPoint::bottomTrailing()),
                                RoundedRectangle(12, true)),
                [onNext] {
                  if (onNext) onNext();
                })
      .buttonStyle("plain")
      .identifier("introContinue");
}

// Steps count from zero. With a total of 3 and a current step of 1 the dots measure 8, 10 and 8,
// the middle one in the theme colour. A current step outside the range highlights no dot, and a
// total of zero draws none.
View dots(int current, int total, const Color& theme) {
  std::vector<View> circles;
  for (int i = 0; i < total; ++i) {
    bool isCurrent = i == current;
    circles.push_back(Circle()
                          .fill(isCurrent ? theme : Color::gray().opacity(0.3))
                          .frame(isCurrent ? 10 : 8, isCurrent ? 10 : 8)
                          .animation(Animation::spring(0.3, 0.7, 0), current)
                          .identifier("introDot." + std::to_string(i)));
  }
  return HStack(circles, VerticalAlignment::center, 8).padding(Edge::bottom, 8);
}

}  // namespace

View IntroStepper::body(Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto buttonsVisible = ctx.state<bool>("buttonsVisible", false);
  Color color = theme.themeColor();
  std::vector<View> row;
  // Both conditions must hold, so the first step has no Back button even if the owner sets the
  // flag.
  if (showBackButton && currentStep > 0) row.push_back(backButton(onBack));
  row.push_back(continueButton(nextButtonTitle, color, onNext));
  bool visible = buttonsVisible.get();
  View buttons =
      VStack({HStack(row, VerticalAlignment::center, 12)
                  .opacity(visible ? 1 : 0)
                  .offset(0, visible ? 0 : 20)},
             HorizontalAlignment::center, 16)
          .padding(Edge::horizontal, 20)
          .padding(Edge::top, 30)
          .padding(Edge::bottom, 20)
          .onAppear([buttonsVisible] {
            // Moves the buttons up by 20 points as they fade in, after a short delay. The flag is
            // not reset, so later step changes within the same view state do not repeat the
            // entrance.
            withAnimation(Animation::easeOut(0.5).delay(0.2), [&] { buttonsVisible.set(true); });
          });
  return VStack({buttons, dots(currentStep, totalSteps, color)}, HorizontalAlignment::center, 0);
}

}  // namespace murvi
