// The pane that takes a number of taps to break: counting, cracks, the shatter and the unlock.
#include "app/ui/break_glass_button.h"

#include <cmath>
#include <set>

#include "platform/foundation/clock.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Clock;

// Simulates taps on the glass pane and reads back the view's private state, the drawn cracks, the
// haptics and the unlock counter. Each tap is stored with its position and raises the count; the
// tap that reaches the limit starts the shatter, and the unlock follows only after a delay on the
// test clock. Until then the guarded content cannot be tapped. The crack generator is checked
// separately, because the drawing relies on its giving the same star for the same crack number.
struct BreakGlassButtonTest : ComponentFixture {
  int unlocks = 0;
  int contentTaps = 0;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  void show(int taps, bool withCallback = true, ColorScheme scheme = ColorScheme::light) {
    std::function<void()> callback;
    // Without this the callback stays an empty std::function, which throws when called, so the
    // view has to check it before use.
    if (withCallback) callback = [this] { ++unlocks; };
    View content = Button("End Session", [this] { ++contentTaps; }).identifier("guarded");
    // The frame of 300 by 120 fixes the pane's bounds, which the edge test below depends on.
    runtime = run(BreakGlassButton{taps, callback, content}.view().frame(300, 120).environment(
        platform::ui::env::colorScheme, scheme));
    ui = std::make_unique<Inspector>(*runtime);
  }
  // The pane takes its taps as the end of a drag, since that event carries the position where the
  // crack belongs.
  void tapPane(double x, double y) {
    ui->findIdentifier("breakGlass.pane").send("dragEnded", Json{{"x", x}, {"y", y}});
  }
  // The key must name an existing state value, because the result of the lookup is dereferenced
  // without a check.
  template <class T>
  T state(const std::string& key) {
    return *ui->state<T>(ui->findKind("BreakGlassButton"), key);
  }
  // The crack layer's opacity is 1.2 times the progress, so dividing recovers it: an opacity of
  // 0.8 means 2 of 3 taps. Returns -1 when no cracks are drawn.
  double progress() {
    auto cracks = ui->findAll([](const Node& n) { return n.kind == "CanvasDrawing"; });
    return cracks.empty() ? -1
                          : cracks[0].parent()->modifier("opacity")["value"].get<double>() / 1.2;
  }
  // Advancing the clock only makes the delayed unlock due; settling the interface is what lets it
  // take effect.
  void finishShatter() {
    Clock::advance(BreakGlassButton::kShatterDelay);
    ui->settle();
  }
};

TEST_F(BreakGlassButtonTest, ThreeTapsCrackThenShatterAndUnlockOnce) {
  show(3);
  EXPECT_EQ(ui->findIdentifier("guarded").modifier("opacity")["value"], 0.9);
  // The guarded button is already visible under the pane but must refuse a tap until the glass is
  // gone.
  EXPECT_THROW(ui->findIdentifier("guarded").tap(), InspectorError);

  tapPane(40, 30);
  tapPane(120, 60);
  EXPECT_EQ(state<int>("currentTapCount"), 2);
  EXPECT_NEAR(progress(), 2.0 / 3, 1e-9);
  EXPECT_EQ(state<std::vector<Point>>("tapLocations"), (std::vector<Point>{{40, 30}, {120, 60}}));
  EXPECT_EQ(unlocks, 0);

  tapPane(200, 90);
  EXPECT_TRUE(state<bool>("isShattering"));
  EXPECT_EQ(state<double>("overlayOpacity"), 0.0);
  EXPECT_EQ(state<double>("overlayScale"), 1.12);
  // The tilt is checked only as a range of 6 either way, as its exact value is not fixed.
  const double tilt = state<double>("overlayRotation");
  EXPECT_GE(tilt, -6);
  EXPECT_LE(tilt, 6);
  tapPane(10, 10);  // ignored while shattering
  EXPECT_EQ(state<std::vector<Point>>("tapLocations").size(), 3u);

  // Still short of the shatter delay, so the pane has broken but the unlock has not happened yet.
  Clock::advance(0.29);
  ui->settle();
  EXPECT_EQ(unlocks, 0);
  finishShatter();
  EXPECT_EQ(unlocks, 1);
  EXPECT_FALSE(ui->hasIdentifier("breakGlass.pane"));
  EXPECT_EQ(ui->findIdentifier("guarded").modifier("opacity")["value"], 1.0);
  ui->findIdentifier("guarded").tap();
  EXPECT_EQ(contentTaps, 1);

  // One light impact for each of the three counted taps, then one success. The tap ignored during
  // the shatter adds none.
  std::vector<HapticFeedback> expected(3, HapticFeedback::impactLight);
  expected.push_back(HapticFeedback::success);
  EXPECT_EQ(runtime->haptics(), expected);
}

// The count is held at the limit even when the limit is not positive: one tap against -2 leaves
// -2, which counts as reached.
TEST_F(BreakGlassButtonTest, ZeroOrFewerTapsShatterOnTheFirstTap) {
  for (int taps : {0, -2}) {
    SCOPED_TRACE(taps);
    unlocks = 0;
    show(taps, false);
    tapPane(5, 5);
    EXPECT_EQ(state<int>("currentTapCount"), taps);  // never above the taps needed
    finishShatter();
    EXPECT_FALSE(ui->hasIdentifier("breakGlass.pane"));  // unlocked without a callback
  }
}

TEST_F(BreakGlassButtonTest, ATapOutsideThePaneCountsAtTheNearestEdgePoint) {
  // Five taps are required so that two of them leave the pane whole and the positions can be read.
  show(5);
  tapPane(-20, 500);
  tapPane(450, -3);
  EXPECT_EQ(state<std::vector<Point>>("tapLocations"), (std::vector<Point>{{0, 120}, {300, 0}}));
}

TEST_F(BreakGlassButtonTest, PaneLooksFollowTheColourScheme) {
  struct Case {
    ColorScheme scheme;
    const char* material;
    double outlineWidth;
    double sheenMiddle;  // at progress 0
  };
  const Case cases[] = {{ColorScheme::dark, "ultraThin", 1.0, 0.24},
                        {ColorScheme::light, "thin", 1.2, 1.25 * 0.24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.material);
    show(3, true, c.scheme);
    auto shapes = ui->findIdentifier("breakGlass.pane").children();
    auto pane = shapes[0], sheen = shapes[1];
    EXPECT_EQ(pane.modifier("fill")["style"]["material"], c.material);
    // The outline is attached to the pane shape and is not a child of its own, so it is reached
    // through the attachments.
    EXPECT_EQ(pane.node().attachments[0].modifier("stroke")->args["lineWidth"], c.outlineWidth);
    EXPECT_NEAR(sheen.modifier("fill")["style"]["linearGradient"]["stops"][1]["color"]["opacity"]
                    .get<double>(),
                c.sheenMiddle, 1e-12);
    EXPECT_EQ(sheen.modifier("blendMode")["mode"], "plusLighter");
  }
}

TEST(BreakGlassCracks, GeneratorIsXorshiftWithUnbiasedBoundedDraws) {
  // From seed 1 the three shifts give 8193, then 8257, then 1082269761, which must be the first
  // draw.
  crack::Generator g(1);
  std::uint64_t s = 1;
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  EXPECT_EQ(g.next(), s);
  crack::Generator bounded(42);
  std::set<std::uint64_t> seen;
  // The seed is fixed, so the run is repeatable. Besides staying below 6, the 200 draws must
  // produce each of the six values.
  for (int i = 0; i < 200; ++i) {
    auto v = bounded.next(6);
    EXPECT_LT(v, 6u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(BreakGlassCracks, EachCrackIsTheSameStarWhereverItLands) {
  const Size pane{300, 120};
  // Same crack number at two origins that differ by (150, 40), so each point must differ by just
  // that amount.
  auto a = crack::rays(0, {50, 50}, pane);
  auto b = crack::rays(0, {200, 90}, pane);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GE(a.size(), 7u);
  EXPECT_LE(a.size(), 12u);
  for (std::size_t r = 0; r < a.size(); ++r) {
    // Must hold before the loops below, which index both stars with the same positions.
    ASSERT_EQ(a[r].points.size(), b[r].points.size());
    EXPECT_GE(a[r].points.size(), 4u);  // the origin and 3 to 5 segments
    EXPECT_LE(a[r].points.size(), 6u);
    // One control point per segment, so there is one fewer than there are points.
    ASSERT_EQ(a[r].controls.size(), a[r].points.size() - 1);
    for (std::size_t k = 0; k < a[r].points.size(); ++k) {
      EXPECT_NEAR(b[r].points[k].x - a[r].points[k].x, 150, 1e-9);
      EXPECT_NEAR(b[r].points[k].y - a[r].points[k].y, 40, 1e-9);
    }
    // Ray ends lie between 0.12 and 0.35 of the shorter side from the origin.
    const auto& end = a[r].points.back();
    // Measured in a straight line from the origin to the last point, not along the bends. With a
    // shorter side of 120 the limits are 14.4 and 42 points.
    const double length = std::hypot(end.x - 50, end.y - 50);
    EXPECT_GE(length, 0.12 * 120 - 1e-9);
    EXPECT_LE(length, 0.35 * 120 + 1e-9);
    // Controls sit within 2 points (each way) of the segment's midpoint.
    for (std::size_t k = 1; k < a[r].points.size(); ++k) {
      const auto& p = a[r].points[k - 1];
      const auto& q = a[r].points[k];
      EXPECT_LE(std::fabs(a[r].controls[k - 1].x - (p.x + q.x) / 2), 2 + 1e-9);
      EXPECT_LE(std::fabs(a[r].controls[k - 1].y - (p.y + q.y) / 2), 2 + 1e-9);
    }
  }
  // Another crack number gives another star.
  auto other = crack::rays(1, {50, 50}, pane);
  // Two stars may happen to have equally many rays, so the end of the first ray is compared too.
  // The origin is the same, so a difference there comes from the crack number.
  EXPECT_TRUE(other.size() != a.size() || other[0].points.back().x != a[0].points.back().x);
}

}  // namespace
}  // namespace murvi
