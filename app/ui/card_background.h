#pragma once
// The rounded background of a card. Idle: a flat fill with one soft spot of colour near the
// right edge. Active: a drifting three-colour gradient and three glowing clouds seen through a
// mask of merging, breathing blobs. All motion is a closed-form function of the clock; only the
// blob parameters, drawn once when the card is created, are kept.

#include <optional>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct BlobSpec {
  platform::foundation::UUID id;
  double speed = 0;             // radians per second
  double baseSizeFactor = 0;    // of the card's shorter side
  double sizeJitter = 0;        // relative amplitude of the breathing
  double xAmplitudeFactor = 0;  // of 35 % of the card's width
  double yAmplitudeFactor = 0;  // of 35 % of the card's height
  double phaseX = 0;
  double phaseY = 0;
  double widthScale = 0;
  double heightScale = 0;
  bool operator==(const BlobSpec&) const = default;
};

struct ClosedRange {
  double lowerBound = 0;
  double upperBound = 0;
};

class CardBackground {
 public:
  CardBackground(bool isActive, std::optional<platform::ui::Color> customColor,
                 std::optional<platform::ui::Color> backgroundColor, double cornerRadius,
                 double activeBlobScale, int blobCount, ClosedRange sizeRange,
                 ClosedRange widthRange, ClosedRange heightRange);

  static std::vector<BlobSpec> makeBlobs(int count, ClosedRange sizeRange, ClosedRange widthRange,
                                         ClosedRange heightRange);

  // Hue shifted (wrapped into 0...1), saturation and brightness scaled and clamped; the colour
  // unchanged when it has no hue, saturation and brightness (a system colour).
  static platform::ui::Color adjustedColor(const platform::ui::Color& c, double hueShift,
                                           double saturationFactor, double brightnessFactor);

  // The drifting gradient at time t (seconds since 2001).
  static platform::ui::LinearGradient auroraGradient(const platform::ui::Color& base, double t);

  struct Cloud {
    platform::ui::Color color;
    double endRadius = 0;
    double side = 0;
    platform::ui::Point center;
    double blur = 0;
  };
  static std::vector<Cloud> clouds(const platform::ui::Color& base, double t,
                                   platform::ui::Size size, double blobScale);

  // One metaball of the mask: its ellipse at time t.
  static platform::ui::Rect blobEllipse(const BlobSpec& blob, double t, platform::ui::Size size,
                                        double blobScale);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  bool isActive_;
  std::optional<platform::ui::Color> customColor_;
  std::optional<platform::ui::Color> backgroundColor_;
  double cornerRadius_;
  double activeBlobScale_;
  std::vector<BlobSpec> initialBlobs_;
};

}  // namespace murvi
