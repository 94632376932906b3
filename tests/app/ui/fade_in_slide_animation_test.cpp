// The entrance of a view: hidden and displaced until it appears, then sprung into place.
#include "app/ui/fade_in_slide_animation.h"

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

using FadeInSlideAnimationTest = ComponentFixture;

TEST_F(FadeInSlideAnimationTest, StartsHiddenBelowAndSpringsIntoPlaceOnAppearance) {
  struct Case {
    double delay, slideOffset, duration;
  };
  for (const Case c : {Case{0, 24, 0.5}, Case{0.3, 0, 0.8}, Case{0.1, -16, 0.4}}) {
    SCOPED_TRACE(testing::Message() << c.delay << " " << c.slideOffset);
    auto runtime =
        run(fadeInSlide(Text("Hello").identifier("hello"), c.delay, c.slideOffset, c.duration));
    Inspector ui(*runtime);
    auto component = ui.findKind("FadeInSlideAnimation");
    // Appearance ran with the first evaluation; the targets are reached at once headless.
    EXPECT_EQ(ui.state<double>(component, "opacity"), 1.0);
    EXPECT_EQ(ui.state<double>(component, "offset"), 0.0);
    auto hello = ui.findIdentifier("hello");
    EXPECT_EQ(hello.modifier("opacity")["value"], 1.0);
    EXPECT_EQ(hello.modifier("offset"), (Json{{"x", 0}, {"y", 0}}));

    auto animation = lastRequestedAnimation();
    ASSERT_TRUE(animation.has_value());
    EXPECT_EQ(*animation, Animation::spring(c.duration, 0.6, 0).delay(c.delay));
  }
}

TEST_F(FadeInSlideAnimationTest, BeforeAppearingTheViewIsTransparentAndDisplaced) {
  // A view built but not yet on screen: the state's starting values.
  FadeInSlideAnimation entrance{Text("Hi"), 0, 30, 0.5};
  platform::ui::StateStore store;
  platform::ui::Context ctx("entrance", std::make_shared<EnvironmentValues>(), {393, 852},
                            platform::foundation::Clock::now(), {&store, nullptr, nullptr});
  View v = entrance.body(ctx);
  EXPECT_EQ(v.modifiers()[0].args["value"], 0.0);
  EXPECT_EQ(v.modifiers()[1].args, (Json{{"x", 0}, {"y", 30}}));
}

}  // namespace
}  // namespace murvi
