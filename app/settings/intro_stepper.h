#pragma once
// The introduction's controls under each step: Back and Continue, and one dot per step with
// the current one large and in the theme colour.

#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct IntroStepper {
  int currentStep = 0;
  int totalSteps = 3;
  std::function<void()> onNext;
  std::function<void()> onBack;
  std::string nextButtonTitle = "Continue";
  bool showBackButton = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
