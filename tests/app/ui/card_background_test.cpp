// The card background: blobs, colour adjustment, the drifting gradient, clouds and the two looks.
#include "app/ui/card_background.h"

#include <cmath>

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Checks the card's building blocks as plain functions, then renders its idle and active looks.
// Random blob shapes are tested by range, while the colour, gradient, cloud and ellipse functions
// are tested at time 0, where the expected numbers can be worked out by hand. Colour expectations
// are built with a small conversion of their own, so they do not rely on the code being checked.
// The rendered tests confirm that only the active look has a timeline and that its blobs survive a
// switch to idle and back.
struct Hsb {
  double h, s, b;
};
// Takes a hue from 0 to 1 as a fraction of the colour circle; wrapping a hue outside it is the
// task of the code being tested.
Color fromHsb(Hsb c) {
  // Test-side conversion through the hex-free definition of HSV.
  double r, g, b;
  // Six times the hue gives the sector i and the position f within it. For (0.95, 0.5, 0.5) that
  // is 5.7, so i = 5 and f = 0.7, with p = 0.25 and q = 0.325.
  const double i = std::floor(c.h * 6), f = c.h * 6 - i, p = c.b * (1 - c.s),
               q = c.b * (1 - f * c.s), t = c.b * (1 - (1 - f) * c.s);
  // The remainder sends a hue of exactly 1 back to sector 0, where it gives the same red as hue 0.
  switch (static_cast<int>(i) % 6) {
    case 0:
      r = c.b, g = t, b = p;
      break;
    case 1:
      r = q, g = c.b, b = p;
      break;
    case 2:
      r = p, g = c.b, b = t;
      break;
    case 3:
      r = p, g = q, b = c.b;
      break;
    case 4:
      r = t, g = p, b = c.b;
      break;
    // Sector 5, between magenta and red: the example above ends here as (0.5, 0.25, 0.325).
    default:
      r = c.b, g = p, b = q;
      break;
  }
  return Color::rgb(r, g, b);
}
// Allows for rounding in the conversion. Alpha and opacity are separate values on a colour, so a
// mix-up between them would fail here.
void expectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.redComponent(), want.redComponent(), 1e-9);
  EXPECT_NEAR(got.greenComponent(), want.greenComponent(), 1e-9);
  EXPECT_NEAR(got.blueComponent(), want.blueComponent(), 1e-9);
  EXPECT_NEAR(got.alphaComponent(), want.alphaComponent(), 1e-9);
  EXPECT_NEAR(got.opacityValue(), want.opacityValue(), 1e-9);
}

TEST(CardBackgroundMath, MakeBlobsGivesAtLeastThreeDrawnFromTheirRanges) {
  // Requests below three are raised to three; larger ones are met exactly.
  const std::pair<int, std::size_t> counts[] = {{0, 3}, {1, 3}, {2, 3}, {9, 9}};
  for (auto [count, expected] : counts) {
    // The three ranges are for the base size, the width scale and the height scale. The limits for
    // speed, jitter, amplitude and phase are the function's own.
    auto blobs = CardBackground::makeBlobs(count, {0.18, 0.34}, {1.45, 2.65}, {0.65, 1.15});
    ASSERT_EQ(blobs.size(), expected);
    for (const auto& b : blobs) {
      EXPECT_GE(b.speed, 0.18);
      EXPECT_LE(b.speed, 0.32);
      EXPECT_GE(b.baseSizeFactor, 0.18);
      EXPECT_LE(b.baseSizeFactor, 0.34);
      EXPECT_GE(b.sizeJitter, 0.04);
      EXPECT_LE(b.sizeJitter, 0.1);
      EXPECT_GE(b.xAmplitudeFactor, 0.75);
      EXPECT_LE(b.xAmplitudeFactor, 1.15);
      EXPECT_GE(b.yAmplitudeFactor, 0.75);
      EXPECT_LE(b.yAmplitudeFactor, 1.15);
      EXPECT_GE(b.phaseX, 0);
      EXPECT_LE(b.phaseX, 2 * M_PI);
      EXPECT_GE(b.widthScale, 1.45);
      EXPECT_LE(b.widthScale, 2.65);
      EXPECT_GE(b.heightScale, 0.65);
      EXPECT_LE(b.heightScale, 1.15);
    }
    // Each blob needs its own id, even though the other values are random and could coincide.
    EXPECT_NE(blobs[0].id, blobs[1].id);
  }
  // A range of one value gives that value.
  EXPECT_EQ(CardBackground::makeBlobs(3, {0.2, 0.2}, {2, 2}, {1, 1})[2].widthScale, 2);
}

TEST(CardBackgroundMath, AdjustedColorWrapsHueAndClampsSaturationAndBrightness) {
  struct Case {
    Hsb in;
    double dh, ks, kb;
    Hsb out;
  };
  // Hue is shifted by adding and keeps only its fraction: 0.95 + 0.14 = 1.09 becomes 0.09, and 0.6
  // + 2.25 = 2.85 becomes 0.85. Saturation and brightness are multiplied and stop at 1, as with
  // 0.9 * 1.25 = 1.125.
  const Case cases[] = {
      {{0.95, 0.5, 0.5}, 0.14, 1, 1, {0.09, 0.5, 0.5}},
      {{0.05, 0.5, 0.5}, -0.1, 1, 1, {0.95, 0.5, 0.5}},
      {{0.3, 0.9, 0.5}, 0, 1.25, 1, {0.3, 1.0, 0.5}},
      {{0.3, 0.5, 0.9}, 0, 1, 1.25, {0.3, 0.5, 1.0}},
      {{0.6, 0.4, 0.8}, 2.25, 0.5, 0.5, {0.85, 0.2, 0.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.h << " " << c.dh);
    expectColor(CardBackground::adjustedColor(fromHsb(c.in), c.dh, c.ks, c.kb), fromHsb(c.out));
  }
  // Opacity and alpha stay; a system colour cannot be converted and is used unchanged.
  expectColor(CardBackground::adjustedColor(Color::rgb(1, 0, 0, 0.5).opacity(0.3), 0, 1, 1),
              Color::rgb(1, 0, 0, 0.5).opacity(0.3));
  // Compared directly, because expectColor reads components and a system colour has none to
  // convert.
  EXPECT_EQ(CardBackground::adjustedColor(Color::blue(), 0.3, 2, 2), Color::blue());
}

TEST(CardBackgroundMath, GradientAndCloudsAtTimeZero) {
  const Color base = Color::rgb(0.5, 0.2, 0.7);
  auto gradient = CardBackground::auroraGradient(base, 0);
  // Maps a cosine from -1..1 onto 0.2..0.8, which keeps the gradient's ends inside the card. At
  // time 0 it is about 0.636, and the end point mirrors it at 0.364.
  const double b = (std::cos(1.1) + 1) / 2 * 0.6 + 0.2;
  EXPECT_NEAR(gradient.startPoint.x, 0.5, 1e-12);
  EXPECT_NEAR(gradient.startPoint.y, b, 1e-12);
  EXPECT_NEAR(gradient.endPoint.x, 0.5, 1e-12);
  EXPECT_NEAR(gradient.endPoint.y, 1 - b, 1e-12);
  // Checks the expectation itself: the scaled form above equals a swing of 0.3 around the middle.
  EXPECT_NEAR(b, 0.5 + 0.3 * std::cos(1.1), 1e-12);
  ASSERT_EQ(gradient.stops.size(), 3u);
  EXPECT_EQ(gradient.stops[1].location, 0.5);
  EXPECT_NEAR(gradient.stops[0].color.opacityValue(), 0.95, 1e-12);
  // The middle stop's hue moves by 0.1 * cos(1.4), about 0.017, and its opacity is applied after
  // the colour has been adjusted.
  expectColor(gradient.stops[1].color,
              CardBackground::adjustedColor(base, 0.1 * std::cos(1.4), 1.18, 1.0).opacity(0.92));

  // Sizes follow the card height times the last argument, 88 * 2.6 = 228.8, while positions follow
  // the card itself.
  auto clouds = CardBackground::clouds(base, 0, {300, 88}, 2.6);
  ASSERT_EQ(clouds.size(), 3u);
  EXPECT_NEAR(clouds[0].center.x, 0.53 * 300, 1e-9);
  // About 30.8 + 17.25 = 48.05 points from the top.
  EXPECT_NEAR(clouds[0].center.y, 0.35 * 88 + 0.22 * 88 * std::sin(1.1), 1e-9);
  EXPECT_NEAR(clouds[0].endRadius, 0.7 * 228.8, 1e-9);
  // 1.6 times 228.8.
  EXPECT_NEAR(clouds[0].side, 366.08, 1e-9);  // wider than the card; the clip keeps what is inside
  EXPECT_EQ(clouds[2].blur, 30);
}

TEST(CardBackgroundMath, BlobEllipseBreathesAndSwingsAroundTheCentre) {
  BlobSpec blob;
  // With both phases and the time at zero, the sine terms vanish and the cosine is 1, which leaves
  // plain factors to check.
  blob.speed = 0.25, blob.baseSizeFactor = 0.3, blob.sizeJitter = 0.1, blob.xAmplitudeFactor = 1,
  blob.yAmplitudeFactor = 1, blob.phaseX = 0, blob.phaseY = 0, blob.widthScale = 2,
  blob.heightScale = 1;
  Rect r = CardBackground::blobEllipse(blob, 0, {300, 88}, 2.6);
  // Works out to 68.64, so the ellipse is 137.28 wide and 68.64 high.
  const double s = 2.6 * 88 * 0.3;  // sin(0) leaves the size as drawn
  EXPECT_NEAR(r.size.width, 2 * s, 1e-9);
  EXPECT_NEAR(r.size.height, s, 1e-9);
  // The horizontal swing starts at its far right, 150 + 105 = 255, so the ellipse reaches past the
  // card's edge at 300. The vertical swing starts in the middle.
  EXPECT_NEAR(r.origin.x + r.size.width / 2, 150 + 0.35 * 300, 1e-9);
  EXPECT_NEAR(r.origin.y + r.size.height / 2, 44, 1e-9);
}

using CardBackgroundTest = ComponentFixture;

TEST_F(CardBackgroundTest, IdleLookIsASpotOfBlueOnTheSystemBackground) {
  auto runtime = run(CardBackground(false, std::nullopt, std::nullopt, 24, 2.6, 9, {0.18, 0.34},
                                    {1.45, 2.65}, {0.65, 1.15})
                         .view()
                         .frame(300, 88));
  Inspector ui(*runtime);
  auto card = ui.findKind("CardBackground").children()[0];
  EXPECT_EQ(card.modifier("fill")["style"]["color"]["name"], "systemBackground");
  EXPECT_EQ(card.modifier("clipShape")["shape"]["cornerRadius"], 24);
  auto spot = ui.findAll([](const Node& n) { return n.props.value("shape", "") == "circle"; });
  ASSERT_EQ(spot.size(), 1u);
  EXPECT_EQ(spot[0].modifier("fill")["style"]["color"], colorJson(Color::blue().opacity(0.5)));
  // The spot is as wide as half the card; the first frame in the list is the one that sets this
  // size.
  EXPECT_EQ(spot[0].node().modifiersNamed("frame")[0]->args["width"], 150);
  EXPECT_EQ(spot[0].modifier("offset"),
            (Json{{"x", 120}, {"y", 0}}));  // from the centre to (270, 44)
  EXPECT_EQ(spot[0].modifier("blur")["radius"], 15);
  // Without a timeline the idle card is not redrawn as time passes.
  EXPECT_TRUE(ui.findAll([](const Node& n) { return n.kind == "TimelineView"; }).empty());
}

TEST_F(CardBackgroundTest, ActiveLookKeepsItsBlobsAndUsesTheThemeAtHalfOpacity) {
  // Holds the active flag in its own state, so the card can be switched while it stays in the same
  // place in the tree. That is what lets its stored blobs persist.
  struct Host {
    View body(Context& ctx) const {
      auto active = ctx.state<bool>("active", true);
      return VStack({
          Button("Flip", [active] { active.set(!active.get()); }).identifier("flip"),
          CardBackground(active.get(), std::nullopt, Color::white(), 24, 2.6, 9, {0.18, 0.34},
                         {1.45, 2.65}, {0.65, 1.15})
              .view()
              .frame(300, 88),
      });
    }
  };
  // The theme is shared by the whole process, so it is chosen before the view is rendered.
  ThemeManager::shared().setSelectedColorName("Forest Green");
  auto runtime = run(embed(Host{}));
  Inspector ui(*runtime);
  auto blobs = *ui.state<std::vector<BlobSpec>>(ui.findKind("CardBackground"), "blobs");
  EXPECT_EQ(blobs.size(), 9u);
  ASSERT_EQ(ui.findAll([](const Node& n) { return n.kind == "TimelineView"; }).size(), 1u);
  auto masks = ui.findAll([](const Node& n) { return n.kind == "CanvasDrawing"; });
  ASSERT_EQ(masks.size(), 2u);
  const Json commands = masks[0].props()["commands"];
  // The order is part of the look: a filter acts on what is drawn after it, so both filters have
  // to come before the nine blobs.
  EXPECT_EQ(commands[0], (Json{{"op", "filter"}, {"filter", "alphaThreshold"}, {"amount", 0.45}}));
  EXPECT_EQ(commands[1]["amount"], 28);
  EXPECT_EQ(commands[2]["commands"].size(), 9u);
  // The gradient's base is the theme colour at opacity 0.5, adjusted.
  auto fills = ui.findAll([](const Node& n) {
    // The modifier lookup can return null, so it is tested before its arguments are read.
    return n.props.value("shape", "") == "rectangle" && n.modifier("fill") &&
           n.modifier("fill")->args["style"].contains("linearGradient");
  });
  ASSERT_EQ(fills.size(), 1u);
  // Only the opacity is compared: the theme's 0.5 times the first stop's 0.95 gives 0.475, so the
  // two multiply and neither replaces the other.
  EXPECT_NEAR(fills[0]
                  .modifier("fill")["style"]["linearGradient"]["stops"][0]["color"]["opacity"]
                  .get<double>(),
              0.5 * 0.95, 1e-12);

  // The first tap goes to the idle look and the second back to the active one. As blob values are
  // random, equality afterwards means they were kept, not drawn anew.
  ui.findIdentifier("flip").tap();
  ui.findIdentifier("flip").tap();
  EXPECT_EQ(*ui.state<std::vector<BlobSpec>>(ui.findKind("CardBackground"), "blobs"), blobs);
}

}  // namespace
}  // namespace murvi
