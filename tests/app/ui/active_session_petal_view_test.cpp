// The session flower: the pulse that travels the ring, the petal geometry and the still modes.
#include "app/ui/active_session_petal_view.h"

#include <cmath>

#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using Petal = ActiveSessionPetalView::Petal;

// Checks the petal mathematics as plain functions first, then the rendered view. A tick and the
// settings give one pulse per petal, and the layout turns each pulse into length, width, opacity
// and position, which the view draws as path shapes. A missing tick or reduced motion makes the
// pulses zero, which is the resting state the other numbers are measured from. These default
// settings are shared by the tests and copied before a value is changed.
const ActiveSessionAnimationSettings kScreens;  // the values both screens use

// The expected values fit a round of 18 ticks over 8 petals, 2.25 ticks each, with the pulse as
// the squared sine of half a turn times the phase. Tick 3 gives 3 / 2.25 = 1.333, so petal 1 at
// phase 0.333, and sin(60°) squared is 0.75.
TEST(ActiveSessionPetalMath, PulseTravelsOnePetalEveryPOverNTicks) {
  struct Case {
    long long tick;
    int litPetal;  // -1: none lit
    double pulse;
  };
  const Case cases[] = {
      {0, -1, 0}, {1, 0, 0.96985}, {2, 0, 0.11698},  {3, 1, 0.75},
      {9, -1, 0}, {18, -1, 0},     {19, 0, 0.96985}, {17, 7, 0.96985},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    auto p = ActiveSessionPetalView::pulses(kScreens, c.tick, false);
    ASSERT_EQ(p.size(), 8u);
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(p[i], i == c.litPetal ? c.pulse : 0.0, 1e-5) << "petal " << i;
  }
}

// Either condition is enough to stop the motion: the second call has a tick that would light petal
// 0, yet reduced motion wins.
TEST(ActiveSessionPetalMath, NoTickOrReduceMotionLeavesEveryPetalAtRest) {
  for (auto p : {ActiveSessionPetalView::pulses(kScreens, std::nullopt, false),
                 ActiveSessionPetalView::pulses(kScreens, 1, true)})
    for (double v : p) EXPECT_EQ(v, 0);
  for (const auto& petal :
       ActiveSessionPetalView::layout(kScreens, {360, 300}, std::nullopt, false)) {
    EXPECT_NEAR(petal.width, 46.8, 1e-9);
    // The resting opacity is 1.15 * 0.48 = 0.552; at full pulse it grows to 1.15 * (0.48 + 0.18) =
    // 0.759.
    EXPECT_NEAR(petal.opacity, 0.552, 1e-9);
  }
}

TEST(ActiveSessionPetalMath, PetalAtTheHeightOfItsPulse) {
  auto settings = kScreens;
  // Changed because with the default round no whole tick meets the peak exactly: tick 1 stops at
  // 0.96985.
  settings.breathingDuration = 16;  // tick 1 of 16 with 8 petals: petal 0 at phase 0.5, p = 1
  auto petals = ActiveSessionPetalView::layout(settings, {360, 300}, 1, false);
  EXPECT_NEAR(petals[0].pulse, 1.0, 1e-12);
  EXPECT_NEAR(petals[0].width, 54, 1e-9);
  EXPECT_NEAR(petals[0].opacity, 0.759, 1e-9);
  // Length factor 1.06 against 0.94 at rest: reach of the top petal is ry = 132.
  EXPECT_NEAR(petals[0].length, 1.08 * (132 - 44) * 1.06, 1e-9);
  // Petal 4 is unlit, so it shows the resting length in the same layout: about 89.34 against
  // 100.74 for petal 0.
  EXPECT_NEAR(petals[4].length, 1.08 * (132 - 44) * 0.94, 1e-9);
}

TEST(ActiveSessionPetalMath, PetalCountRoundsHalfAwayFromZeroAndIsAtLeastOne) {
  // 0.4 rounds to 0 and is raised to 1, as are negative counts and NaN, so there is always a petal
  // to share the round.
  const std::pair<double, int> cases[] = {{0, 1}, {0.4, 1}, {2.5, 3}, {8, 8}, {-3, 1}, {NAN, 1}};
  for (auto [count, expected] : cases) {
    auto s = kScreens;
    s.petalCount = count;
    EXPECT_EQ(ActiveSessionPetalView::petalCount(s), expected) << count;
  }
}

TEST(ActiveSessionPetalMath, GeometryFollowsTheBloomEllipse) {
  auto petals = ActiveSessionPetalView::layout(kScreens, {360, 300}, std::nullopt, false);
  ASSERT_EQ(petals.size(), 8u);
  // Petal 0 points straight up, petal 2 to the right (clockwise on screen).
  const double top = 1.08 * (132 - 44) * 0.94, side = 1.08 * (162 - 44) * 0.94;
  EXPECT_NEAR(petals[0].length, top, 1e-9);
  EXPECT_NEAR(petals[0].centerX, 180, 1e-9);
  // A petal's centre lies half its length beyond the inner circle: 44 + 89.34 / 2 = 88.67 points
  // above the middle, so y is about 61.33.
  EXPECT_NEAR(petals[0].centerY, 150 - (44 + top / 2), 1e-9);
  EXPECT_NEAR(petals[0].rotation, 0, 1e-12);
  EXPECT_NEAR(petals[2].length, side, 1e-9);  // wider than tall: side petals are longer
  EXPECT_NEAR(petals[2].centerX, 180 + 44 + side / 2, 1e-9);
  EXPECT_NEAR(petals[2].centerY, 150, 1e-9);
  // Two of eight steps around the ring make a quarter turn.
  EXPECT_NEAR(petals[2].rotation, M_PI / 2, 1e-12);
  // Every petal's point touches the centre circle.
  for (const auto& p : petals)
    EXPECT_NEAR(std::hypot(p.centerX - 180, p.centerY - 150) - p.length / 2, 44, 1e-9);
}

TEST(ActiveSessionPetalMath, TinySpacesAndHighVisibility) {
  // Half of 30 or 36 less 18 leaves no room for a petal, so the span is held at 1 point and the
  // length stays positive. Petal 0 is lit at tick 1 and petal 3 is not.
  auto tiny = ActiveSessionPetalView::layout(kScreens, {30, 36}, 1, false);
  EXPECT_NEAR(tiny[0].length, 1.08 * 1 * (0.94 + 0.12 * tiny[0].pulse), 1e-12);
  EXPECT_NEAR(tiny[3].length, 1.08 * 0.94, 1e-12);
  auto bright = kScreens;
  // High enough that lit and unlit petals alike end at the cap of 0.82, so the pulse no longer
  // shows in the opacity.
  bright.visibility = 2;
  for (const auto& p : ActiveSessionPetalView::layout(bright, {360, 300}, 1, false))
    EXPECT_EQ(p.opacity, 0.82);
}

TEST(ActiveSessionPetalMath, PetalOutlineIsMirrorSymmetric) {
  const Path petal = ActiveSessionPetalView::petalPath({100, 200});
  ASSERT_EQ(petal.elements().size(), 6u);  // one move, four curves, close
  // Each curve of the left side has its mirror image on the right.
  auto point = [&](int element, const char* key) {
    // Curve points are stored as two-number arrays, x before y.
    const Json& p = petal.elements()[element][key];
    return std::pair<double, double>{p[0].get<double>(), p[1].get<double>()};
  };
  EXPECT_EQ(point(0, "to"), (std::pair<double, double>{50, 200}));
  auto left = point(1, "to"), right = point(3, "to");
  // Mirror images about the middle line x = 50 have x values that add up to the width of 100.
  EXPECT_NEAR(left.first + right.first, 100, 1e-9);
  EXPECT_NEAR(left.second, right.second, 1e-9);
}

using ActiveSessionPetalViewTest = ComponentFixture;

TEST_F(ActiveSessionPetalViewTest, DrawsPetalsThatTakeNoTouchesAndAnimateOnlyWithATick) {
  struct Case {
    std::optional<long long> tick;
    bool reduceMotion;
    bool animates;
  };
  // The second case has a tick as well as reduced motion, so it shows that the environment value
  // reaches the pulse calculation and the animation.
  const Case cases[] = {{3, false, true}, {3, true, false}, {std::nullopt, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tick.value_or(-1) << " " << c.reduceMotion);
    auto runtime = run(ActiveSessionPetalView{Color::purple(), kScreens, c.tick}
                           .view()
                           .frame(360, 300)
                           .environment(platform::ui::env::reduceMotion, c.reduceMotion));
    Inspector ui(*runtime);
    auto view = ui.findKind("ActiveSessionPetalView").children()[0];
    EXPECT_EQ(view.modifier("allowsHitTesting")["on"], false);
    EXPECT_EQ(view.modifier("accessibilityHidden")["on"], true);
    // The modifier is there in each case; a null animation is what keeps the petals still.
    EXPECT_EQ(view.modifier("animation")["animation"].is_null(), !c.animates);
    auto petals = ui.findAll(
        [](const Node& n) { return n.kind == "Shape" && n.props.value("shape", "") == "path"; });
    ASSERT_EQ(petals.size(), 8u);
    // Petal 1 is lit at tick 3 unless motion is reduced; the lit petal comes to the front.
    const bool lit = c.animates;
    // The zIndex equals the pulse itself. The search returns the petals in ring order, so index 1
    // is petal 1 even when it is drawn in front.
    EXPECT_NEAR(petals[1].modifier("zIndex")["z"].get<double>(), lit ? 0.75 : 0.0, 1e-12);
    EXPECT_NEAR(petals[1].modifier("opacity")["value"].get<double>(),
                lit ? 1.15 * (0.48 + 0.18 * 0.75) : 0.552, 1e-9);
    EXPECT_EQ(petals[1].modifier("blur")["radius"], 0.8);
    auto stops = petals[1].modifier("fill")["style"]["linearGradient"]["stops"];
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0]["color"]["opacity"], 0.88);
    EXPECT_EQ(stops[2]["color"]["opacity"], 0.1);
  }
}

}  // namespace
}  // namespace murvi
