/*
 * Mounts the introduction in a live Runtime and walks it by tapping introContinue and introBack,
 * reading the result back through an Inspector. The container is given a callback that adds to a
 * counter, so a test can tell a tap that moves to the next step from one that asks for access. The
 * animation tests build the expected animations with the same Animation factories and compare
 * their JSON, modifier by modifier. Settling lets pending work and entrances run before the tree
 * is read.
 */
#include <gtest/gtest.h>

#include "app/settings/animated_intro_container.h"
#include "app/settings/features_intro_screen.h"
#include "app/ui/theme_manager.h"
#include "platform/ui/inspector.h"
#include "tests/platform/ui/motion_marks.h"
#include "tests/platform/ui/ui_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

class IntroTest : public UiFixture {
 protected:
  int requests = 0;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // The theme manager is put into the environment before the first settle, so the tree the tests
  // read was built with it in place.
  void SetUp() override {
    UiFixture::SetUp();
    runtime = std::make_unique<Runtime>(embed(AnimatedIntroContainer{[this] { ++requests; }, 3}));
    runtime->environmentObject(ThemeManager::shared());
    ui = std::make_unique<Inspector>(*runtime);
    ui->settle();
  }
  // Teardown runs in the reverse order of building: the inspector was made from *runtime, so it
  // goes before the runtime does.
  void TearDown() override {
    ui.reset();
    runtime.reset();
    UiFixture::TearDown();
  }
  double dotWidth(int i) {
    return ui->findIdentifier("introDot." + std::to_string(i)).modifier("frame")["width"];
  }
};

TEST_F(IntroTest, ContinueWalksTheThreeStepsAndOnTheLastAsksForAccessEachTime) {
  struct Step {
    const char* shows;
    bool back;
  };
  const Step steps[] = {
      {"Welcome to Murvi", false}, {"Powerful Features", true}, {"One Last Step", true}};
  // The current dot is 10 wide and the others 8, so step 1 must read 8, 10, 8. The tap is skipped
  // at i == 2, which leaves the walk on the last step with no request made yet.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ui->hasText(steps[i].shows)) << i;
    EXPECT_EQ(ui->hasIdentifier("introBack"), steps[i].back) << i;
    EXPECT_EQ(ui->findIdentifier("introContinue").findText("Continue").text(), "Continue");
    for (int d = 0; d < 3; ++d) EXPECT_EQ(dotWidth(d), d == i ? 10 : 8) << i;
    if (i < 2) ui->findIdentifier("introContinue").tap();
  }
  EXPECT_EQ(requests, 0);
  // Two taps on the last step must give two requests: the callback is not limited to one call, and
  // the step neither advances nor wraps round.
  ui->findIdentifier("introContinue").tap();
  ui->findIdentifier("introContinue").tap();
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(ui->hasText("One Last Step"));
}

TEST_F(IntroTest, BackReturnsToAFreshWelcomeWhoseEntranceRunsAgain) {
  auto logo = [this] { return ui->findIdentifier("welcomeLogo"); };
  EXPECT_EQ(logo().modifier("opacity")["value"], 1) << "the entrance ran when the step was shown";
  // The id is taken before the tap because the screen cannot be found once it has left the tree.
  // The assertion that it owns state gives the later check its meaning, as an id that never owned
  // state would pass that check too.
  const std::string welcome = ui->findKind("WelcomeIntroScreen").id();
  ASSERT_TRUE(runtime->states().hasOwner(welcome));
  ui->findIdentifier("introContinue").tap();
  ui->settle();
  // The welcome step's state leaves with it, so the step that comes back is built anew.
  EXPECT_FALSE(runtime->states().hasOwner(welcome));
  ui->findIdentifier("introBack").tap();
  ui->settle();
  EXPECT_TRUE(ui->hasText("Welcome to Murvi"));
  EXPECT_FALSE(ui->hasIdentifier("introBack"));
  // The first screen's state was dropped above, so this value belongs to the newly built screen.
  EXPECT_EQ(ui->state<double>(ui->findKind("WelcomeIntroScreen"), "logoScale"), 1.0);
}

// Lets a test pass the NodeRef that the inspector's finders return; the qualified call hands the
// bare node to the platform's function of the same name.
std::map<std::string, Json> animationsByModifier(const NodeRef& node) {
  return platform::ui::animationsByModifier(node.node());
}
using Moves = std::map<std::string, Json>;

TEST_F(IntroTest, TheWelcomeEntranceMovesEachPartWithItsOwnAnimation) {
  const Json logoSpring = Animation::spring(0.8, 0.6, 0).delay(0.2).json();
  const Json fadeIn = Animation::easeOut(0.6).delay(0.3).json();  // once, not repeated
  const Json icons = Animation::easeIn(0.2).delay(1.0).json();
  const Json orbit = Animation::linear(10).repeatForever(false).json();
  for (const char* text : {"Welcome to Murvi", "Live your best life with focus and intention."})
    EXPECT_EQ(animationsByModifier(ui->findText(text)),
              (Moves{{"opacity", fadeIn}, {"offset", fadeIn}}))
        << text;
  // This text's entrance is attached to the view around it, so the comparison is made on its
  // parent.
  const auto tagline = ui->findText("Your attention belongs to you. Block apps and find focus.");
  EXPECT_EQ(animationsByModifier(*tagline.parent()),
            (Moves{{"opacity", fadeIn}, {"offset", fadeIn}}));
  EXPECT_EQ(animationsByModifier(ui->findIdentifier("welcomeLogo")),
            (Moves{{"scaleEffect", logoSpring}, {"opacity", fadeIn}}));
  // The stickers are picked out by carrying both a rotation and an offset. The count is asserted
  // first, since the loop below would pass on an empty list. The maps are compared whole, so the
  // offset, although present, must have no animation of its own.
  const auto stickers = ui->findAll(
      [](const Node& n) { return n.modifier("rotationEffect") && n.modifier("offset"); });
  ASSERT_EQ(stickers.size(), 4u);
  for (const auto& sticker : stickers)
    EXPECT_EQ(animationsByModifier(sticker),
              (Moves{{"rotationEffect", orbit}, {"opacity", icons}}));
}

TEST_F(IntroTest, ThePermissionsShieldSpringsToSizeWhileItFadesIn) {
  // The first tap leads to the features step and the second to the permissions step.
  ui->findIdentifier("introContinue").tap();
  ui->findIdentifier("introContinue").tap();
  ui->settle();
  EXPECT_EQ(animationsByModifier(ui->findIdentifier("permissionsShield")),
            (Moves{{"scaleEffect", Animation::spring(0.8, 0.6, 0).delay(0.2).json()},
                   {"opacity", Animation::easeOut(0.6).delay(0.3).json()}}));
}

TEST_F(IntroTest, TheFeaturesStepShowsTheTappedFeatureWithNFCTagsFirst) {
  ui->findIdentifier("introContinue").tap();
  EXPECT_EQ(ui->findIdentifier("featureTitle").text(), "NFC Tags");
  EXPECT_NE(ui->findIdentifier("featureDescription")
                .text()
                .find("You can buy them on Tag Shop for a few dollars."),
            std::string::npos);
  // Looks the icon up again at each call, so readings before and after a tap come from the current
  // tree. The selected feature's icon reads 1.12 and an unselected one 1.0.
  auto iconScale = [this](int i) {
    return ui->findIdentifier("feature." + std::to_string(i))
        .findKind("Image")
        .modifier("scaleEffect")["x"];
  };
  EXPECT_EQ(iconScale(0), 1.12);
  EXPECT_EQ(iconScale(1), 1.0);

  ui->findIdentifier("feature.2").tap();
  EXPECT_EQ(ui->findIdentifier("featureTitle").text(), "Smart Schedules");
  EXPECT_EQ(iconScale(2), 1.12);
  EXPECT_EQ(iconScale(0), 1.0);
  // Only the curve and the response are compared; other parameters of the spring can change
  // without failing this test.
  EXPECT_EQ(lastRequestedAnimation()->json()["curve"], "spring");
  EXPECT_EQ(lastRequestedAnimation()->json()["response"], 0.3);
}

}  // namespace
}  // namespace murvi
