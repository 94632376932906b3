/*
 * Builds the card's look from its settings, a clock time and the blob parameters. The constructor
 * draws those parameters at random through makeBlobs, and body keeps them as view state, so
 * redraws move the same blobs. An idle card gets only spotlightBlob. An active one reruns
 * activeAuroraBackground on each timeline tick, which lays auroraGradient and the clouds under a
 * mask made of blobEllipse shapes. Both take their tints from adjustedColor, which goes through
 * HSB and back. Apart from the random engine in makeBlobs, the helpers keep no state, so equal
 * inputs give equal frames.
 */
#include "app/ui/card_background.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Draws uniformly with both ends possible. The standard distribution leaves out its upper end, so
// it is given the next double above it, and the min holds the result inside the range. An empty or
// reversed range yields its lower bound, so {1, 1} is a way to fix a factor at 1.
double drawClosed(std::mt19937_64& engine, ClosedRange range) {
  if (range.upperBound <= range.lowerBound) return range.lowerBound;
  std::uniform_real_distribution<double> d(range.lowerBound,
                                           std::nextafter(range.upperBound, INFINITY));
  return std::min(d(engine), range.upperBound);
}

struct HSB {
  double h, s, b;
};

// Hue comes out as a fraction of a full turn: the largest component picks a base of 0, 2 or 4
// sixths and the other two shift it by at most one sixth. Greys have delta 0 and get hue 0; black
// also gets saturation 0, which avoids a division by zero.
HSB toHSB(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
  double h = 0;
  if (delta > 0) {
    if (mx == r)
      h = std::fmod((g - b) / delta, 6.0);
    else if (mx == g)
      h = (b - r) / delta + 2;
    else
      h = (r - g) / delta + 4;
    h /= 6;
    // Reds leaning to blue come out negative, as fmod keeps the sign: (1, 0, 0.5) gives -0.5 / 6 =
    // -0.083, wrapped to 0.917.
    if (h < 0) h += 1;
  }
  return {h, mx > 0 ? delta / mx : 0, mx};
}

// The inverse of toHSB. Hue 0.917 gives hp = 5.5, so sector 5 with x = 0.5 * c; at full saturation
// and brightness that is (1, 0, 0.5) again.
Color fromHSB(double h, double s, double v, double alpha) {
  const double c = v * s;
  const double hp = h * 6;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  // The remainder folds a hue of exactly 1 back to sector 0 (red). The hue must not be negative.
  switch (static_cast<int>(std::floor(hp)) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  const double m = v - c;
  return Color::rgb(r + m, g + m, b + m, alpha);
}

View cardShape(double r) { return RoundedRectangle(r, true); }

View spotlightBlob(const Color& color, Size size) {
  const double w = size.width;
  return Circle()
      .fill(color.opacity(0.5))
      .frame(0.5 * w, 0.5 * w)
      .offset(0.4 * w, 0)  // centred in the card: its centre lands at (0.9·w, 0.5·h)
      .blur(15)
      .allowsHitTesting(false);
}

// The ellipses are filled into one layer so that the filters see them together: the blur makes
// neighbouring edges overlap and the threshold cuts the sum back to a firm outline, which fuses
// close blobs. The filter added last acts first, as in SwiftUI, so swapping the two lines would
// lose the fusing.
View metaballMask(const std::vector<BlobSpec>& blobs, double t, double blobScale, Size size) {
  // The blobs are captured by copy because the drawing closure can run after this function has
  // returned.
  return Canvas([blobs, t, blobScale](GraphicsContext& g, Size space) {
           g.addFilter("alphaThreshold", 0.45);
           g.addFilter("blur", 28);
           g.drawLayer([&](GraphicsContext& layer) {
             for (const auto& blob : blobs) {
               Path ellipse;
               ellipse.addEllipse(CardBackground::blobEllipse(blob, t, space, blobScale));
               layer.fill(ellipse, Color::white());
             }
           });
         })
      .frame(size.width, size.height);
}

View auroraOverlays(const Color& base, double t, Size size, double blobScale) {
  const double w = size.width, h = size.height;
  std::vector<View> layers;
  // Cloud centres are measured from the card's top left corner, while the stack centres its
  // children, hence the subtraction of half the size: a centre at x = 159 in a card 300 wide
  // becomes an offset of 9.
  for (const auto& cloud : CardBackground::clouds(base, t, size, blobScale)) {
    layers.push_back(Rectangle()
                         .fill(RadialGradient::colors({cloud.color, Color::clear()},
                                                      UnitPoint::center(), 0, cloud.endRadius))
                         .frame(cloud.side, cloud.side)
                         .offset(cloud.center.x - w / 2, cloud.center.y - h / 2)
                         .blur(cloud.blur));
  }
  return ZStack(std::move(layers)).frame(size.width, size.height);
}

View activeAuroraBackground(const Color& base, const std::vector<BlobSpec>& blobs, double t,
                            Size size, double blobScale) {
  // Gradient and clouds are masked separately but with the same blobs and time, so both cut-outs
  // coincide. A different t in one of them would let the glow slip off the gradient.
  return ZStack({
      Rectangle()
          .fill(CardBackground::auroraGradient(base, t))
          .frame(size.width, size.height)
          .mask(metaballMask(blobs, t, blobScale, size))
          .opacity(0.82),
      auroraOverlays(base, t, size, blobScale)
          .mask(metaballMask(blobs, t, blobScale, size))
          .blendMode(BlendMode::plusLighter)
          .opacity(0.95),
  });
}

}  // namespace

CardBackground::CardBackground(bool isActive, std::optional<Color> customColor,
                               std::optional<Color> backgroundColor, double cornerRadius,
                               double activeBlobScale, int blobCount, ClosedRange sizeRange,
                               ClosedRange widthRange, ClosedRange heightRange)
    : isActive_(isActive),
      customColor_(std::move(customColor)),
      backgroundColor_(std::move(backgroundColor)),
      cornerRadius_(cornerRadius),
      activeBlobScale_(activeBlobScale),
      initialBlobs_(makeBlobs(blobCount, sizeRange, widthRange, heightRange)) {}

// Returns at least three blobs, also for a zero or negative count. The engine is seeded once per
// thread, so calls on different threads share no state and need no lock.
std::vector<BlobSpec> CardBackground::makeBlobs(int count, ClosedRange sizeRange,
                                                ClosedRange widthRange, ClosedRange heightRange) {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  const int n = std::max(count, 3);
  std::vector<BlobSpec> blobs;
  blobs.reserve(n);
  for (int i = 0; i < n; ++i) {
    BlobSpec b;
    b.speed = drawClosed(engine, {0.18, 0.32});
    b.baseSizeFactor = drawClosed(engine, sizeRange);
    b.sizeJitter = drawClosed(engine, {0.04, 0.1});
    b.xAmplitudeFactor = drawClosed(engine, {0.75, 1.15});
    b.yAmplitudeFactor = drawClosed(engine, {0.75, 1.15});
    b.phaseX = drawClosed(engine, {0, kTwoPi});
    b.phaseY = drawClosed(engine, {0, kTwoPi});
    b.widthScale = drawClosed(engine, widthRange);
    b.heightScale = drawClosed(engine, heightRange);
    b.id = platform::foundation::UUID();
    blobs.push_back(b);
  }
  return blobs;
}

Color CardBackground::adjustedColor(const Color& c, double hueShift, double saturationFactor,
                                    double brightnessFactor) {
  if (c.isNamed()) return c;  // system colours have no fixed components to convert
  HSB hsb = toHSB(c.redComponent(), c.greenComponent(), c.blueComponent());
  // fmod keeps the sign, so a shift below zero needs one more turn: hue 0.05 shifted by -0.1
  // becomes 0.95.
  double hue = std::fmod(hsb.h + hueShift, 1.0);
  if (hue < 0) hue += 1;
  const double s = std::clamp(hsb.s * saturationFactor, 0.0, 1.0);
  const double b = std::clamp(hsb.b * brightnessFactor, 0.0, 1.0);
  Color out = fromHSB(hue, s, b, c.alphaComponent());
  return out.opacity(c.opacityValue());
}

LinearGradient CardBackground::auroraGradient(const Color& base, double t) {
  // The start point wanders within 0.15 to 0.85 across and 0.2 to 0.8 down. The end point mirrors
  // it through the centre, so the axis always crosses the middle of the card: at t = 0 the start
  // is about (0.5, 0.64) and the end (0.5, 0.36).
  const double a = (std::sin(0.07 * t) + 1) / 2 * 0.7 + 0.15;
  const double b = (std::cos(0.06 * t + 1.1) + 1) / 2 * 0.6 + 0.2;
  return LinearGradient::colors(
      {adjustedColor(base, 0.06 * std::sin(0.12 * t), 1.1, 1.12).opacity(0.95),
       adjustedColor(base, 0.1 * std::cos(0.1 * t + 1.4), 1.18, 1.0).opacity(0.92),
       adjustedColor(base, -0.08 * std::sin(0.14 * t + 2.2), 1.0, 0.95).opacity(0.88)},
      UnitPoint{a, b}, UnitPoint{1 - a, 1 - b});
}

std::vector<CardBackground::Cloud> CardBackground::clouds(const Color& base, double t, Size size,
                                                          double blobScale) {
  // Each radius is less than half of its cloud's side, so the colour has faded to clear before the
  // square's edge could show. With B = 200 the first cloud has radius 140 in a square of 320. Keep
  // that relation when changing either factor.
  const double w = size.width, h = size.height, B = std::min(w, h) * blobScale;
  return {
      {adjustedColor(base, 0.14, 1.25, 1.15).opacity(0.55),
       0.7 * B,
       1.6 * B,
       {w * (0.35 + 0.18 * std::cos(0.22 * t)), h * (0.35 + 0.22 * std::sin(0.18 * t + 1.1))},
       26},
      {adjustedColor(base, -0.1, 1.15, 1.05).opacity(0.45),
       0.62 * B,
       1.45 * B,
       {w * (0.72 + 0.16 * std::cos(0.19 * t + 2)), h * (0.55 + 0.18 * std::sin(0.24 * t + 0.7))},
       28},
      {adjustedColor(base, 0.04, 1.05, 1.25).opacity(0.35),
       0.75 * B,
       1.75 * B,
       {w * (0.5 + 0.2 * std::cos(0.16 * t + 4.2)), h * (0.8 + 0.14 * std::sin(0.2 * t + 2.8))},
       30},
  };
}

// The centre swings around the middle of the card, with y at 0.9 and the breathing at 0.6 of the x
// rate, so the path does not visibly repeat soon. With the largest amplitude factor from
// makeBlobs, 1.15, the centre strays at most 0.4025 of the width from the middle and stays inside
// the card.
Rect CardBackground::blobEllipse(const BlobSpec& blob, double t, Size size, double blobScale) {
  const double w = size.width, h = size.height;
  const double p = t * blob.speed;
  const double cx = 0.5 * w + 0.35 * w * blob.xAmplitudeFactor * std::cos(p + blob.phaseX);
  const double cy = 0.5 * h + 0.35 * h * blob.yAmplitudeFactor * std::sin(0.9 * p + blob.phaseY);
  // For a 300 by 200 card, scale 1, base factor 0.5 and jitter 0.1, s breathes between 90 and 110
  // before the width and height scales apply.
  const double s = blobScale * std::min(w, h) * blob.baseSizeFactor *
                   (1 + blob.sizeJitter * std::sin(0.6 * p + (blob.phaseX + blob.phaseY) / 2));
  const double ew = blob.widthScale * s, eh = blob.heightScale * s;
  return Rect{{cx - ew / 2, cy - eh / 2}, {ew, eh}};
}

View CardBackground::body(Context& ctx) const {
  // Drawn once per card: later evaluations keep the first card's blobs.
  auto blobs = ctx.state<std::vector<BlobSpec>>("blobs", initialBlobs_);
  const double r = cornerRadius_;
  const bool active = isActive_;
  const double blobScale = activeBlobScale_;
  const Color idleColor = customColor_.value_or(Color::blue());
  // The argument of value_or is evaluated even when a custom colour is set, so an active card
  // needs the ThemeManager in its environment either way; an idle card never asks for it.
  const Color activeBase =
      active ? customColor_.value_or(ctx.environment<ThemeManager>().themeColor().opacity(0.5))
             : idleColor;
  const auto blobList = blobs.get();

  // The card fills the space it is offered, so that space is the card's size.
  const Size size = ctx.proposedSize();
  View look = active ? TimelineView(TimelineSchedule::animation(1.0 / 60),
                                    [=](platform::foundation::Date now) {
                                      return activeAuroraBackground(
                                          activeBase, blobList, now.timeIntervalSinceReferenceDate,
                                          size, blobScale);
                                    })
                           .allowsHitTesting(false)
                           .drawingGroup()
                     : spotlightBlob(idleColor, size);

  // The material lies behind the fill and shows only where the fill is translucent. The clip comes
  // last because the spotlight reaches past the right edge.
  return cardShape(r)
      .fill(backgroundColor_.value_or(Color::systemBackground()))
      .background(cardShape(r).fill(Material::ultraThin).opacity(0.7))
      .overlay(look.frame(size.width, size.height))
      .overlay(cardShape(r).stroke(Color::gray().opacity(0.3), 1))
      .clipShape(cardShape(r));
}

}  // namespace murvi
