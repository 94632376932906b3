/*
 * Turns a clock tick into a ring of petals in three steps: pulses decides which petal is lit and
 * how strongly, layout turns the pulses into sizes, places and opacities, and body draws one shape
 * for each petal. The first two depend only on their arguments, so the same tick and space give
 * the same picture.
 */
#include "app/ui/active_session_petal_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace murvi {

using namespace platform::ui;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBloomInset = 18;
constexpr double kRestWidth = 52;
// The screens pass small constants; a bound keeps a wild value from building millions of views.
constexpr double kMaxWhole = 1000;

int wholeAtLeastOne(double value) {
  // NaN would pass through clamp, and converting it to int is undefined, so a value that is not
  // finite gives 1.
  if (!std::isfinite(value)) return 1;
  return static_cast<int>(std::clamp(std::round(value), 1.0, kMaxWhole));
}

}  // namespace

int ActiveSessionPetalView::petalCount(const ActiveSessionAnimationSettings& s) {
  return wholeAtLeastOne(s.petalCount);
}

std::vector<double> ActiveSessionPetalView::pulses(const ActiveSessionAnimationSettings& s,
                                                   std::optional<long long> tick,
                                                   bool reduceMotion) {
  const int n = petalCount(s);
  std::vector<double> p(n, 0.0);
  if (!tick || reduceMotion) return p;
  const long long period = wholeAtLeastOne(s.breathingDuration);
  // The position on the ring, in petals. With 8 petals and a period of 18, tick 10 gives 4.44:
  // petal 4 is lit, 0.44 of the way through its turn, with a pulse of about 0.97. Tick 28 gives
  // the same.
  const double g = static_cast<double>(*tick % period) / static_cast<double>(period) * n;
  const double lit = std::min(static_cast<double>(n - 1), std::trunc(g));
  // The cosine starts and ends each turn at 0, so the highlight passes on without a jump. A
  // negative tick can make `lit` negative, and this test keeps it from being used as an index.
  if (lit >= 0) p[static_cast<int>(lit)] = (1 - std::cos(2 * kPi * (g - lit))) / 2;
  return p;
}

std::vector<ActiveSessionPetalView::Petal> ActiveSessionPetalView::layout(
    const ActiveSessionAnimationSettings& s, Size space, std::optional<long long> tick,
    bool reduceMotion) {
  // A space narrower than twice the inset gives a radius of 0, not a negative one.
  const double rx = std::max(space.width / 2 - kBloomInset, 0.0) * s.bloomScale;
  const double ry = std::max(space.height / 2 - kBloomInset, 0.0) * s.bloomScale;
  const auto p = pulses(s, tick, reduceMotion);
  const int n = static_cast<int>(p.size());

  std::vector<Petal> petals;
  petals.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double turn = 2 * kPi * i / n;
    // The quarter turn back puts petal 0 at the top, since y grows downwards.
    const double theta = turn - kPi / 2;
    const double reach = std::hypot(rx * std::cos(theta), ry * std::sin(theta));
    Petal petal;
    petal.index = i;
    petal.pulse = p[i];
    // In a 300 by 300 space with the default settings the reach is 132, so the length is 88 × 1.08
    // × 0.94, about 89.3 at rest, and about 100.7 at full pulse. The floor of 1 keeps a petal when
    // the opening is wider than the reach.
    petal.length = s.petalLength * std::max(reach - s.centerOpening, 1.0) * (0.94 + 0.12 * p[i]);
    petal.width = s.petalWidth * (kRestWidth + 8 * p[i]);
    // Half the length beyond the opening keeps the inner end on the opening's edge while the petal
    // swells.
    const double d = s.centerOpening + petal.length / 2;
    petal.centerX = space.width / 2 + d * std::cos(theta);
    petal.centerY = space.height / 2 + d * std::sin(theta);
    petal.rotation = turn;
    // By default 0.552 at rest and 0.759 at full pulse; a higher visibility stops at 0.82.
    petal.opacity = std::min(s.visibility * (0.48 + 0.18 * p[i]), 0.82);
    petals.push_back(petal);
  }
  return petals;
}

Path ActiveSessionPetalView::petalPath(Size size) {
  auto at = [size](double x, double y) { return Point{x * size.width, y * size.height}; };
  Path path;
  // Starts at the pointed end, which faces the flower's centre once the petal is turned. The
  // points are fractions of the size, and addCurve takes the end point before its two controls.
  path.move(at(0.5, 1.0));
  path.addCurve(at(0.08, 0.38), at(0.25, 0.86), at(0.02, 0.65));
  path.addCurve(at(0.5, 0.05), at(0.05, 0.16), at(0.30, 0.02));
  path.addCurve(at(0.92, 0.38), at(0.70, 0.02), at(0.95, 0.16));
  path.addCurve(at(0.5, 1.0), at(0.98, 0.65), at(0.75, 0.86));
  path.closeSubpath();
  return path;
}

View ActiveSessionPetalView::body(Context& ctx) const {
  const bool reduceMotion = ctx.reduceMotion();
  const auto settings = this->settings;
  const auto tick = timerTick;
  const Color petalColor = color;

  View flower = GeometryReader([settings, tick, reduceMotion,
                                petalColor](const GeometryProxy& proxy) {
    // Strongest at the outer end and faint towards the centre; the fill is applied before the
    // rotation, so it turns with the petal.
    LinearGradient fill{{{petalColor.opacity(0.88), 0},
                         {petalColor.opacity(0.54), 0.5},
                         {petalColor.opacity(0.1), 1}},
                        UnitPoint::top(),
                        UnitPoint::bottom()};
    std::vector<View> petals;
    for (const auto& petal : layout(settings, proxy.size, tick, reduceMotion)) {
      petals.push_back(
          PathShape(petalPath({petal.width, petal.length}))
              .fill(fill)
              .frame(petal.width, petal.length)
              .rotationEffect(petal.rotation * 180 / kPi)
              // Centred in the stack, so this puts the petal's centre at its point.
              .offset(petal.centerX - proxy.size.width / 2, petal.centerY - proxy.size.height / 2)
              .opacity(petal.opacity)
              .blur(0.8)
              .zIndex(petal.pulse)
              .id(petal.index));
    }
    return ZStack(std::move(petals)).frame(proxy.size.width, proxy.size.height);
  });

  // Without a tick or with reduce motion, no animation is attached.
  const bool animates = tick.has_value() && !reduceMotion;
  return flower
      .animation(animates ? std::optional<Animation>(Animation::defaultAnimation()) : std::nullopt,
                 tick ? Json(*tick) : Json())
      .allowsHitTesting(false)
      .accessibilityHidden(true);
}

}  // namespace murvi
