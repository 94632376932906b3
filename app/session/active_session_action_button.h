#pragma once
// The large pill of the running-session screen's actions: an ordinary tap button, or a
// hold-to-confirm control that acts once a finger has stayed on it for 0.8 seconds without
// moving more than 10 points. Either way a light haptic comes right before the action, and the
// pill shrinks a little while it is held.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

enum class ActiveSessionActionRole { standard, warning, destructive };

// How a press on a hold-to-confirm pill ends: with the action only when it lasted the minimum
// duration and never moved further than the maximum distance from where it came down.
struct HoldToConfirmGesture {
  static constexpr double minimumDuration = 0.8;  // seconds
  static constexpr double maximumDistance = 10;   // points
  static bool staysWithin(platform::ui::Point start, platform::ui::Point now);
};

// Scales a pressed button to 0.95 and springs it back.
struct ActiveSessionPressStyle {
  static platform::ui::View makeBody(platform::ui::View label, bool isPressed);
  static platform::ui::View apply(const platform::ui::View& button);
};

struct ActiveSessionActionButton {
  std::string title;  // shown as it is
  std::string iconName;
  std::optional<std::string> imageName;  // an asset shown instead of the symbol
  ActiveSessionActionRole role = ActiveSessionActionRole::standard;
  bool requiresLongPress = false;
  std::function<void()> action;

  static platform::ui::Color foregroundColor(ActiveSessionActionRole role);
  static platform::ui::Color backgroundFill(ActiveSessionActionRole role);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
