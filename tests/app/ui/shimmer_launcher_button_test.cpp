// The launcher's start button: colours by state, the sweep and reduce motion, the press style.
#include "app/ui/shimmer_launcher_button.h"

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Holds the drawn button, its inspector and a tap counter. The button's action captures the
// fixture, and every show() replaces the drawing but leaves the counter as it is.
struct ShimmerLauncherButtonTest : ComponentFixture {
  int taps = 0;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Reduce motion is passed through the environment, separate from the enabled flag, so each can
  // be varied alone.
  void show(bool enabled, bool reduceMotion,
            std::optional<std::string> image = std::string("PlayStickerIcon")) {
    runtime = run(ShimmerLauncherButton{"Start", "play.fill", image, 56, enabled, "Start Profile",
                                        [this] { ++taps; }}
                      .view()
                      .environment(platform::ui::env::reduceMotion, reduceMotion));
    ui = std::make_unique<Inspector>(*runtime);
  }
  // Finds the capsule filled with a colour. The material behind it has a fill too, so the test for
  // a colour in the style is what tells them apart, and the check that a fill exists must come
  // before it is read.
  NodeRef capsuleFill() {
    return ui->findAll([](const Node& n) {
      return n.kind == "Shape" && n.props.value("shape", "") == "capsule" && n.modifier("fill") &&
             n.modifier("fill")->args["style"].contains("color");
    })[0];
  }
  // The sweep is recognised by its "screen" blend mode, so nothing else in the button may use that
  // mode.
  bool hasSweep() {
    return !ui->findAll([](const Node& n) {
                return n.modifier("blendMode") && n.modifier("blendMode")->args["mode"] == "screen";
              }).empty();
  }
  // Reads the component's internal state by name; renaming that state needs the same change here.
  bool shimmering() {
    return *ui->state<bool>(ui->findKind("ShimmerLauncherButton"), "isShimmering");
  }
};

TEST_F(ShimmerLauncherButtonTest, EnabledAndDisabledLooks) {
  // The theme colour is set before drawing, and the expected colours are derived from it by
  // opacity alone.
  ThemeManager::shared().setSelectedColorName("Hot Pink");
  const Color pink = ThemeManager::colorNamed("Hot Pink");
  struct Case {
    bool enabled;
    double fill, border, glow;
  };
  for (const Case c : {Case{true, 0.72, 0.24, 0.24}, Case{false, 0.34, 0.14, 0}}) {
    SCOPED_TRACE(c.enabled);
    // The cases share one fixture, so the counter is reset to let each expect its own 1 or 0.
    taps = 0;
    show(c.enabled, false);
    auto fill = capsuleFill();
    EXPECT_EQ(fill.modifier("fill")["style"]["color"], colorJson(pink.opacity(c.fill)));
    auto border = fill.node().attachments[1];  // behind: the material; over: the inner border
    EXPECT_EQ(fill.node().attachments[0].modifier("fill")->args["style"]["material"], "ultraThin");
    EXPECT_EQ(border.modifier("strokeBorder")->args["style"]["color"]["opacity"], c.border);
    auto row = ui->findText("Start").parent();
    // The disabled button keeps the same shadow, radius and offset included; only its colour
    // becomes fully transparent, with opacity 0.
    EXPECT_EQ(row->modifier("shadow"),
              (Json{{"color", pink.opacity(c.glow)}, {"radius", 12}, {"x", 0}, {"y", 6}}));
    EXPECT_EQ(hasSweep(), c.enabled);

    auto button = ui->findLabel("Start Profile");
    EXPECT_EQ(button.isDisabled(), !c.enabled);
    // Tapping a disabled button makes the inspector throw, and the counter then confirms that the
    // action did not run.
    if (c.enabled)
      button.tap();
    else
      EXPECT_THROW(button.tap(), InspectorError);
    EXPECT_EQ(taps, c.enabled ? 1 : 0);
  }
}

TEST_F(ShimmerLauncherButtonTest, SweepStartsOnAppearanceUnlessMotionIsReduced) {
  show(true, false);
  EXPECT_TRUE(shimmering());
  auto band = ui->findAll([](const Node& n) {
    return n.kind == "Shape" && n.props.value("shape", "") == "rectangle";
  })[0];
  EXPECT_EQ(band.modifier("rotationEffect")["degrees"], 18);
  // One pass takes 1.15 seconds after a wait of 2.5, and false makes it repeat without running
  // backwards.
  EXPECT_EQ(band.modifier("animation")["animation"],
            Animation::linear(1.15).delay(2.5).repeatForever(false).json());
  // The band is 0.34 of the button's width, so dividing gives the width back. For a band of 68
  // that is 200, and the expected offset is 1.15 * 200 = 230. The tolerance absorbs rounding in
  // the division.
  const double w = band.modifier("frame")["width"].get<double>() / 0.34;
  EXPECT_NEAR(band.modifier("offset")["x"].get<double>(), 1.15 * w, 1e-9);

  // The button is still enabled here, so reduce motion alone must keep the sweep away.
  show(true, true);
  EXPECT_FALSE(shimmering());
  EXPECT_FALSE(hasSweep());
}

TEST_F(ShimmerLauncherButtonTest, IconIsTheAssetWhenGivenElseTheSymbol) {
  show(true, false);
  // The symbol name is passed in both draws; with an asset present it must be ignored, not drawn
  // beside it.
  EXPECT_TRUE(ui->findAll([](const Node& n) {
                  return n.props.value("systemName", "") == "play.fill";
                }).empty());
  auto image =
      ui->findAll([](const Node& n) { return n.props.value("asset", "") == "PlayStickerIcon"; });
  ASSERT_EQ(image.size(), 1u);
  EXPECT_EQ(image[0].modifier("frame")["width"], 24);
  show(true, false, std::nullopt);
  auto symbol =
      ui->findAll([](const Node& n) { return n.props.value("systemName", "") == "play.fill"; });
  ASSERT_EQ(symbol.size(), 1u);
  EXPECT_EQ(symbol[0].modifier("font"), Json(Font::system(18, Weight::bold)));
  EXPECT_EQ(ui->findText("Start").modifier("font")["style"], "title3");
}

TEST_F(ShimmerLauncherButtonTest, PressedStyleShrinksToNinetyFourPercentWithASpring) {
  // The style is called directly with the pressed flag. Scale comes first and animation second,
  // and the released view keeps a scale of 1.0, so a press changes a value and not the set of
  // modifiers.
  View pressed = LauncherButtonStyle::makeBody(Text("Go"), true);
  View released = LauncherButtonStyle::makeBody(Text("Go"), false);
  EXPECT_EQ(pressed.modifiers()[0].args["x"], 0.94);
  EXPECT_EQ(released.modifiers()[0].args["x"], 1.0);
  EXPECT_EQ(pressed.modifiers()[1].args["animation"], Animation::spring(0.22, 0.72, 0).json());
  show(true, false);
  EXPECT_EQ(ui->findKind("Button").modifier("buttonStyle")["style"], "LauncherButtonStyle");
}

}  // namespace
}  // namespace murvi
