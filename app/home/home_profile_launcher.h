#pragma once
// The big button pinned to the bottom of the home screen: "Start" while no session runs, and
// while one runs the running profile's card over drifting theme-coloured blobs, with its time
// or a "Paused" or "On Break" sticker. It only reports taps; the dashboard decides what they do.

#include <functional>

#include "core/model/blocked_profiles.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeProfileLauncher {
  BlockedProfiles::Ptr activeProfile;  // none while no session runs
  double displayTime = 0;
  bool isBreakActive = false;
  bool isPauseActive = false;
  std::function<void()> onStartTapped;
  std::function<void()> onActiveTapped;

  static constexpr double inactiveButtonHeight = 64;
  static constexpr double activeButtonHeight = 88;
  static constexpr double activeButtonCornerRadius = 24;
  static constexpr double activeButtonBlobScale = 2.6;
  static constexpr int activeButtonBlobCount = 9;

  // The card's accessibility label.
  std::string activeAccessibilityLabel() const;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
