#pragma once
// The full-width primary button of the sheets: a white headline title with an optional symbol
// on a coloured capsule (the prominent glass style where the system has it), a spinner while
// loading, and taps blocked while loading or disabled.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct ActionButton {
  std::string title;
  std::optional<platform::ui::Color> backgroundColor;  // absent: indigo
  std::optional<std::string> iconName;
  std::optional<platform::ui::Color> iconColor{};  // absent: white
  bool isLoading = false;
  bool isDisabled = false;
  std::function<void()> action;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
