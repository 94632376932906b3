#pragma once
// The heading row of a list section, with an optional trailing rounded button.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct SectionTitle {
  std::string title;
  std::optional<std::string> buttonText;
  std::function<void()> buttonAction;  // empty: no action
  std::optional<std::string> buttonIcon;

  // The button shows only with both a text and an action.
  bool showsButton() const { return buttonText.has_value() && static_cast<bool>(buttonAction); }

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
