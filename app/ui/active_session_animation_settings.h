#pragma once
// The knobs of the session flower; both screens that draw it use the defaults below.

namespace murvi {

struct ActiveSessionAnimationSettings {
  double petalCount = 8;          // rounded half away from zero, at least 1
  double visibility = 1.15;       // multiplier of every petal's opacity
  double petalWidth = 0.9;        // a petal at rest is 52 × this wide
  double petalLength = 1.08;      // multiplier of the reach from the centre opening
  double bloomScale = 1.0;        // scale of the bloom ellipse (inset 18 from the edges)
  double centerOpening = 44;      // radius of the empty centre, in points
  double breathingDuration = 18;  // ticks per highlight cycle, rounded, at least 1

  bool operator==(const ActiveSessionAnimationSettings&) const = default;
};

}  // namespace murvi
