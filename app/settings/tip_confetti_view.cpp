/*
 * Draws falling confetti as a function of time alone. `body` keeps a random set of pieces in view
 * state, and a timeline passes each frame's time to `drawPieces`, which computes every position
 * from the seconds since `startDate`. Nothing is advanced from frame to frame, so skipped frames
 * do not disturb the fall.
 */
#include "app/settings/tip_confetti_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;

namespace {

std::mt19937_64& randomSource() {
  // Seeded at first use and shared without a lock, so pieces must be made on one thread at a time.
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

double uniform(double low, double high) {
  // Both ends may be drawn, as the ranges are closed.
  std::uniform_real_distribution<double> d(low, std::nextafter(high, high + 1));
  // The distribution leaves out its upper bound, which was therefore raised by one step; `min`
  // cuts off a draw beyond `high`.
  return std::min(d(randomSource()), high);
}

// A rectangle with rounded corners, drawn with quarter curves.
Path roundedRect(Rect r, double radius) {
  // `radius` may be at most half the shorter side. At width 8 and radius 4 the top edge shrinks to
  // a point.
  double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  Path p;
  p.move({x0 + radius, y0})
      .addLine({x1 - radius, y0})
      .addQuadCurve({x1, y0 + radius}, {x1, y0})
      .addLine({x1, y1 - radius})
      .addQuadCurve({x1 - radius, y1}, {x1, y1})
      .addLine({x0 + radius, y1})
      .addQuadCurve({x0, y1 - radius}, {x0, y1})
      .addLine({x0, y0 + radius})
      .addQuadCurve({x0 + radius, y0}, {x0, y0})
      .closeSubpath();
  return p;
}

}  // namespace

TipConfettiView::Piece TipConfettiView::Piece::random() {
  static const std::array<Color, 6> colors = {Color::pink(), Color::yellow(), Color::mint(),
                                              Color::cyan(), Color::purple(), Color::orange()};
  Piece p;
  p.position = uniform(0, 1);
  p.delay = uniform(0, 1.2);
  p.duration = uniform(2.5, 3.6);
  p.sway = uniform(1.5, 4.0);
  p.spin = uniform(-240, 240);
  p.isRound = std::uniform_int_distribution<int>(0, 1)(randomSource()) == 1;
  p.color =
      colors[std::uniform_int_distribution<std::size_t>(0, colors.size() - 1)(randomSource())];
  return p;
}

void TipConfettiView::drawPieces(GraphicsContext& context, Size size,
                                 const std::vector<Piece>& pieces, Date startDate, Date now) {
  const double elapsed = now.timeIntervalSince(startDate);
  for (const auto& piece : pieces) {
    const double t = elapsed - piece.delay;
    const double progress = t / piece.duration;
    if (!(progress >= 0 && progress <= 1)) continue;  // not started, gone, or not a number
    context.drawLayer([&](GraphicsContext& g) {
      // Opaque for five sixths of the fall, then fading evenly: progress 0.9 gives 0.6.
      g.setOpacity(std::min((1 - progress) * 6, 1.0));
      // Starts and ends 30 outside the canvas: at height 800, y runs from -30 to 830.
      g.translateBy(size.width * piece.position + std::sin(t * piece.sway) * 28,
                    (size.height + 60) * progress - 30);
      g.rotate(t * piece.spin);
      // Narrowing the width looks like tumbling; the floor of 0.2 keeps a piece visible edge-on.
      g.scaleBy(std::max(std::abs(std::cos(4 * t)), 0.2), 1);
      g.fill(roundedRect({{-4, -6}, {8, 12}}, piece.isRound ? 4 : 1), piece.color);
    });
  }
}

View TipConfettiView::body(Context& ctx) const {
  auto pieces = ctx.state<std::vector<Piece>>("pieces", [] {
    std::vector<Piece> made;
    made.reserve(kPieceCount);
    for (int i = 0; i < kPieceCount; ++i) made.push_back(Piece::random());
    return made;
  }());
  auto start = startDate;
  auto list = pieces.get();
  return TimelineView(TimelineSchedule::animation(), [start, list](Date now) {
    return Canvas([start, list, now](GraphicsContext& g, Size size) {
             drawPieces(g, size, list, start, now);
           })
        .clipShape(Rectangle());
  });
}

}  // namespace murvi
