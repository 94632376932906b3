/*
 * Covers the content with a glass pane that cracks at each tap and goes away after enough of them.
 * A tap stores its point and raises the count in the view's state; the body then draws a crack
 * star for each stored point. Stars are not stored but computed again from their index, point and
 * pane size, so the generator must give the same numbers in the same order each time. The last tap
 * starts the shatter animation, and a delayed block then removes the pane and calls onUnlocked.
 */
#include "app/ui/break_glass_button.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/foundation/run_loop.h"

namespace murvi {

using namespace platform::ui;

namespace crack {

namespace {
constexpr std::uint64_t kTwo53 = std::uint64_t(1) << 53;
constexpr double kTwo53d = 9007199254740992.0;

// A double drawn from a closed range the way the platform does: a draw below 2^53 + 1.
double closedUnit(Generator& g) {
  // The draw runs from 0 to 2^53, both included, so 1.0 can come up; 2^52 gives 0.5.
  std::uint64_t r = g.next(kTwo53 + 1);
  return r == kTwo53 ? 1.0 : static_cast<double>(r) / kTwo53d;
}
}  // namespace

std::uint64_t Generator::next() {
  // A state of 0 would stay 0 for good, as each step only mixes in shifted copies of it. From
  // state 1 the next value is 1082269761.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return state_;
}

std::uint64_t Generator::next(std::uint64_t upperBound) {
  // Redrawing when the low half is below this threshold makes all results equally likely. For a
  // bound of 6 the threshold is 4. The bound must not be 0, as it is a divisor here.
  const std::uint64_t threshold = (0 - upperBound) % upperBound;  // 2^64 mod n
  while (true) {
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * upperBound;
    if (static_cast<std::uint64_t>(product) >= threshold)
      return static_cast<std::uint64_t>(product >> 64);
  }
}

std::vector<Ray> rays(int index, Point origin, Size size) {
  const double d = std::min(size.width, size.height);
  const double longest = 0.35 * d, shortest = 0.12 * d;
  // The index alone seeds the star, and the added 1 keeps the first seed from being 0. Every draw
  // below advances the same generator, so adding or moving one changes the cracks that follow.
  Generator g(static_cast<std::uint64_t>(index) + 1);

  std::vector<Ray> out;
  // Gives 7 to 12 rays.
  const int count = 7 + static_cast<int>(g.next(6));
  for (int r = 0; r < count; ++r) {
    double angle;
    do {
      angle = static_cast<double>(g.next() & (kTwo53 - 1)) / kTwo53d * 2 * std::numbers::pi;
    } while (angle == 2 * std::numbers::pi);
    // On a 300 by 100 pane the shorter side counts, so rays are 12 to 35 points long.
    const double length = shortest + (longest - shortest) * closedUnit(g);
    const double bend = closedUnit(g) * 0.5 - 0.25;
    const int segments = 3 + static_cast<int>(g.next(3));

    Ray ray;
    ray.points.push_back(origin);
    for (int k = 1; k <= segments; ++k) {
      const double t = static_cast<double>(k) / segments;
      // The sine is 0 at the start and almost 0 at the tip, so a ray swings to one side, then to
      // the other, and ends close to its own angle. With 3 segments and a bend of 0.25 the offsets
      // are about +0.22, -0.22 and 0 radians.
      const double theta = angle + bend * std::sin(t * 3.1415 * 2);
      ray.points.push_back(
          {origin.x + length * t * std::cos(theta), origin.y + length * t * std::sin(theta)});
    }
    for (std::size_t k = 1; k < ray.points.size(); ++k) {
      const Point& a = ray.points[k - 1];
      const Point& b = ray.points[k];
      const double jx = closedUnit(g) * 4 - 2;
      const double jy = closedUnit(g) * 4 - 2;
      // One control for each segment, its midpoint moved by up to 2 points each way. There is one
      // control fewer than there are points, and path relies on that: controls[k - 1] belongs to
      // the curve that ends at points[k].
      ray.controls.push_back({(a.x + b.x) / 2 + jx, (a.y + b.y) / 2 + jy});
    }
    out.push_back(std::move(ray));
  }
  return out;
}

Path path(const Ray& ray) {
  Path p;
  if (ray.points.empty()) return p;
  p.move(ray.points[0]);
  for (std::size_t k = 1; k < ray.points.size(); ++k)
    p.addQuadCurve(ray.points[k], ray.controls[k - 1]);
  return p;
}

}  // namespace crack

namespace {

constexpr double kCornerRadius = 16;

View paneShape() { return RoundedRectangle(kCornerRadius, true); }

// Every crack star, drawn in the coordinates of the pane's size.
View crackCanvas(Size size, const std::vector<Point>& origins, bool isDark) {
  return Canvas([size, origins, isDark](GraphicsContext& g, Size) {
    for (std::size_t i = 0; i < origins.size(); ++i) {
      // The position in the list is the seed, so new points must go at the end; one put in earlier
      // would change the stars after it.
      for (const auto& ray : crack::rays(static_cast<int>(i), origins[i], size)) {
        Path p = crack::path(ray);
        g.stroke(p, isDark ? Color::white().opacity(0.9) : Color::black().opacity(0.6),
                 StrokeStyle{.lineWidth = 0.8, .lineCap = "round", .lineJoin = "round"});
        g.stroke(p, Color::black().opacity(isDark ? 0.35 : 0.18), StrokeStyle{.lineWidth = 0.4});
      }
    }
  });
}

View glassOverlay(Size size, const std::vector<Point>& cracks, double progress, bool isDark) {
  const double k = isDark ? 1.0 : 1.25;
  // The sheen fades as the cracks grow: halfway, its middle stop is 0.12 in dark mode and 0.15 in
  // light mode.
  const double fade = 1 - progress;
  View pane =
      paneShape()
          .fill(isDark ? Material::ultraThin : Material::thin)
          .overlay(paneShape().stroke(
              isDark ? Color::white().opacity(0.35) : Color::black().opacity(0.2),
              isDark ? 1.0 : 1.2, "butt"))
          .overlay(paneShape()
                       .stroke(Color::white().opacity(isDark ? 0 : 0.18), 0.6, "butt")
                       .blendMode(BlendMode::plusLighter))
          .shadow(Color::black().opacity(isDark ? 0.08 : 0.14), isDark ? 8 : 10, 0, isDark ? 4 : 6);
  View sheen = paneShape()
                   .fill(LinearGradient{{{Color::white().opacity(k * fade * 0.08), 0},
                                         {Color::white().opacity(k * fade * 0.24), 0.5},
                                         {Color::white().opacity(k * fade * 0.08), 1}},
                                        UnitPoint::topLeading(),
                                        UnitPoint::bottomTrailing()})
                   .blendMode(BlendMode::plusLighter);
  View crackLayer = crackCanvas(size, cracks, isDark)
                        .frame(size.width, size.height)
                        .allowsHitTesting(false)
                        .opacity(std::min(progress * 1.2, 1.0));
  return ZStack({pane, sheen, crackLayer});
}

// Unlike the cracks, the tilt is drawn from a randomly seeded engine and need not repeat.
double randomTilt() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  // Both ends included.
  std::uniform_real_distribution<double> degrees(-6.0, std::nextafter(6.0, 7.0));
  return degrees(engine);
}

}  // namespace

View BreakGlassButton::body(Context& ctx) const {
  auto tapLocations = ctx.state<std::vector<Point>>("tapLocations", {});
  auto currentTapCount = ctx.state<int>("currentTapCount", 0);
  auto isShattering = ctx.state<bool>("isShattering", false);
  auto isShattered = ctx.state<bool>("isShattered", false);
  auto overlayScale = ctx.state<double>("overlayScale", 1);
  auto overlayOpacity = ctx.state<double>("overlayOpacity", 1);
  auto overlayRotation = ctx.state<double>("overlayRotation", 0);
  const bool isDark = ctx.colorScheme() == ColorScheme::dark;
  const int needed = tapsToShatter;
  const auto unlocked = onUnlocked;

  auto shatter = [=] {
    // A call during or after the shattering is ignored, so onUnlocked is not called twice for one
    // pane.
    if (isShattering.get() || isShattered.get()) return;
    isShattering.set(true);
    Haptics::play(HapticFeedback::success);
    // The interpolating spring of mass 1, stiffness 180 and damping 12, as response and
    // damping fraction: 2π/√180 and 12 / (2·√180).
    withAnimation(
        Animation::spring(2 * std::numbers::pi / std::sqrt(180.0), 12 / (2 * std::sqrt(180.0)), 0),
        [&] {
          // The spring's damping fraction is about 0.45, below 1, so the pane overshoots before it
          // settles.
          overlayScale.set(1.06);
          overlayRotation.set(randomTilt());
        });
    // Sends the scale on from 1.06 to 1.12 while the pane fades out; the tilt stays with the
    // spring.
    withAnimation(Animation::easeIn(0.18).delay(0.02), [&] {
      overlayOpacity.set(0);
      overlayScale.set(1.12);
    });
    platform::foundation::RunLoop::main().after(kShatterDelay, [=] {
      // Set before isShattering is cleared, so that both are never false in between and shatter
      // cannot start again. The callback comes last, when the state is settled.
      isShattered.set(true);
      isShattering.set(false);
      if (unlocked) unlocked();
    });
  };

  auto tap = [=](Point location, Size pane) {
    if (isShattering.get()) return;
    // A drag can end outside the pane, so the point is moved to the nearest edge: on a pane 200
    // wide, an x of 230 becomes 200 and -5 becomes 0.
    location.x = std::max(std::min(location.x, pane.width), 0.0);
    location.y = std::max(std::min(location.y, pane.height), 0.0);
    withAnimation(Animation::spring(0.35, 0.8, 0), [&] {
      auto points = tapLocations.get();
      points.push_back(location);
      tapLocations.set(points);
      // The cap keeps the progress from passing 1.
      currentTapCount.set(std::min(needed, currentTapCount.get() + 1));
    });
    Haptics::play(HapticFeedback::impactLight);
    // The count is read back after the update above, so the tap that reaches the number is the one
    // that shatters.
    if (currentTapCount.get() >= needed) shatter();
  };

  // The content lies under the pane, slightly dimmed and closed to touches until the pane has
  // shattered.
  std::vector<View> layers{
      content.allowsHitTesting(isShattered.get()).opacity(isShattered.get() ? 1.0 : 0.9)};
  if (!isShattered.get()) {
    const auto cracks = tapLocations.get();
    // The divisor is at least 1, so a needed count of 0 does not divide by zero.
    const double progress = static_cast<double>(currentTapCount.get()) / std::max(needed, 1);
    View pane = GeometryReader([=](const GeometryProxy& proxy) {
      Size size = proxy.size;
      // A minimum distance of 0 lets a press without movement count as a drag, and so as a tap.
      return glassOverlay(size, cracks, progress, isDark)
          .modifier("gesture",
                    Json{{"kind", "drag"}, {"minimumDistance", 0}, {"coordinateSpace", "local"}})
          // The end of the drag, in the pane's own coordinates, counts as a tap.
          .action("dragEnded",
                  [tap, size](const Json& at) {
                    tap(Point{at.value("x", 0.0), at.value("y", 0.0)}, size);
                  })
          .identifier("breakGlass.pane");
    });
    layers.push_back(pane.clipShape(paneShape())
                         .scaleEffect(overlayScale.get())
                         .rotationEffect(overlayRotation.get())
                         .opacity(overlayOpacity.get())
                         .contentShape(paneShape())
                         .onAppear([=] {
                           // The pane starts at rest each time it appears, whatever an earlier
                           // animation left in these values.
                           overlayScale.set(1);
                           overlayOpacity.set(1);
                           overlayRotation.set(0);
                         }));
  }
  return ZStack(std::move(layers));
}

}  // namespace murvi
