#pragma once
// The first-profile card: four strategy stickers spring into place over "Getting Started", then
// the guided setup and a link to the full editor. The callers decide what the two taps open.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace murvi {

struct Welcome {
  std::function<void()> onGuidedTap;
  std::function<void()> onAdvancedTap;

  struct Placement {
    double x;  // fractions of the cluster's width and height: the sticker's centre
    double y;
    double scale;
    double rotation;  // degrees
  };
  static const std::vector<std::string>& featuredStrategyLogos();
  static const std::vector<Placement>& logoPlacements();

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
