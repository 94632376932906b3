#pragma once
// The content of the settings screen's "App Icon" section: one tile per icon option. The system
// keeps the choice; the picker reads it back each time it is shown, and after a change refreshes
// the running Live Activity, which shows the icon.

#include <optional>
#include <string>

#include "app/settings/app_icon_option.h"
#include "platform/ui/ui.h"

namespace murvi {

struct AppIconPicker {
  static bool isSelected(AppIconOption option, const std::optional<std::string>& selectedIconName);

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
