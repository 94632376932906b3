#pragma once
// Guards any content behind a pane of frosted glass that takes `tapsToShatter` taps to break.
// Each tap leaves a star of cracks where it landed; the last one shatters the pane (it swells,
// tilts at random and fades), the content becomes usable and `onUnlocked` is called once.
// There is no way back.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/ui.h"

namespace murvi {

struct BreakGlassButton {
  int tapsToShatter = 3;
  std::function<void()> onUnlocked;  // may be empty
  platform::ui::View content;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  static constexpr double kShatterDelay = 0.3;
};

// The crack drawing, deterministic per crack number so a redraw never changes a crack.
namespace crack {

// xorshift64 with the unbiased bounded draw the platform's random API uses.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  std::uint64_t next(std::uint64_t upperBound);  // uniform in 0 ..< upperBound
  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_;
};

struct Ray {
  std::vector<platform::ui::Point> points;    // the origin first
  std::vector<platform::ui::Point> controls;  // one quadratic control per following point
};

// The rays of crack number `index` (from 0) around `origin` in a pane of `size`.
std::vector<Ray> rays(int index, platform::ui::Point origin, platform::ui::Size size);
platform::ui::Path path(const Ray& ray);

}  // namespace crack

}  // namespace murvi
