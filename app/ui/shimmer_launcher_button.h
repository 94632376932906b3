#pragma once
// The large start button of the home screen's launcher: a full-width capsule in the theme
// colour over a frosted backing, with an icon, a bold title, a soft glow and a band of light
// that sweeps across it every few seconds (not with reduce motion, not while disabled).

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

// Shrinks a pressed button to 94 % and springs it back.
struct LauncherButtonStyle {
  static platform::ui::View makeBody(platform::ui::View label, bool isPressed);
  static platform::ui::View apply(const platform::ui::View& button);
};

struct ShimmerLauncherButton {
  std::string title;
  std::string iconName;
  std::optional<std::string> imageName;  // an asset shown instead of the symbol
  double height = 56;
  bool isEnabled = true;
  std::string accessibilityLabel;
  std::function<void()> action;

  static constexpr double shimmerAnimationDuration = 1.15;
  static constexpr double shimmerRepeatDelay = 2.5;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
