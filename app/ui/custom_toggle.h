#pragma once
// The titled switch row of the profile editor: the switch, an explanation that may end in a
// "Learn more" link, and a warning line that says why a disabled switch is unavailable.

#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct CustomToggle {
  std::string title;
  std::string description;
  platform::ui::Binding<bool> isOn;
  bool isDisabled = false;
  std::optional<std::string> errorMessage;
  std::optional<std::string> learnMoreURL;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
