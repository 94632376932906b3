/*
 * Keeps the index of the shown step in view state and builds two parts from it: the step's screen
 * inside a scroll view, and the stepper below it. The stepper holds no index of its own; its two
 * callbacks change the one kept here, and the next run of body passes the new value to both parts.
 * Continuing from the last step runs the host's request and leaves the index alone.
 */
#include "app/settings/animated_intro_container.h"

#include "app/settings/features_intro_screen.h"
#include "app/settings/intro_stepper.h"
#include "app/settings/permissions_intro_screen.h"
#include "app/settings/welcome_intro_screen.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Zero and any number without a case give the welcome screen, so a totalSteps above 3 needs a new
// case here, or step 3 would show the welcome again.
View stepScreen(int step) {
  switch (step) {
    case 1:
      return embed(FeaturesIntroScreen{});
    case 2:
      return embed(PermissionsIntroScreen{});
    default:
      return embed(WelcomeIntroScreen{});
  }
}

}  // namespace

View AnimatedIntroContainer::body(Context& ctx) const {
  auto currentStep = ctx.state<int>("currentStep", 0);
  int step = currentStep.get();
  int total = totalSteps;
  auto request = onRequestAuthorization;
  const auto pageSpring = Animation::spring(0.4, 0.8, 0);

  // Tests the index at the time of the tap. With a total of 3, taps at 0 and 1 lead to 1 and 2; at
  // 2 the test 2 < 2 fails and the request runs, if one is set.
  auto advance = [currentStep, total, request, pageSpring] {
    if (currentStep.get() < total - 1) {
      withAnimation(pageSpring, [&] { currentStep.set(currentStep.get() + 1); });
    } else if (request) {
      request();
    }
  };
  // Does nothing at step 0, so the index can't become negative.
  auto goBack = [currentStep, pageSpring] {
    if (currentStep.get() > 0)
      withAnimation(pageSpring, [&] { currentStep.set(currentStep.get() - 1); });
  };

  // A new scroll view per step: each step starts scrolled to the top, and a new screen replays
  // its entrance. The step fills the visible height, so its spacers spread it out, and taller
  // content scrolls.
  View page = ScrollView(stepScreen(step)
                             .id(step)
                             .transition(Transition::asymmetric(
                                 Transition::move(Edge::trailing).combined(Transition::opacity()),
                                 Transition::move(Edge::leading).combined(Transition::opacity())))
                             .animation(Animation::easeInOut(0.3), step)
                             .frame(Frame{.maxWidth = 600})
                             .frame(Frame{.maxWidth = infinity, .maxHeight = infinity}),
                         Axis::vertical, true)
                  .id("intro-scroll-" + std::to_string(step));

  IntroStepper stepper;
  stepper.currentStep = step;
  stepper.totalSteps = total;
  stepper.onNext = advance;
  stepper.onBack = goBack;
  stepper.nextButtonTitle = "Continue";
  stepper.showBackButton = step > 0;

  return VStack({page, embed(stepper).animation(Animation::defaultAnimation(), step)},
                HorizontalAlignment::center, 0)
      .padding(Edge::top, 10);
}

}  // namespace murvi
