#pragma once
// The two small rows the form's field groups share: a divider drawn only when the group draws
// lines, and the notice that stands in place of controls the chosen strategy rules out.

#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct ProfileFieldDivider {
  bool isVisible = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct ProfileFieldNotice {
  std::string title;
  std::string message;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// A switch row of the form: a CustomToggle with its explanation and, while disabled, the reason.
platform::ui::View profileToggle(const std::string& title, const std::string& description,
                                 platform::ui::Binding<bool> isOn, bool isDisabled,
                                 std::optional<std::string> errorMessage = std::nullopt,
                                 std::optional<std::string> learnMoreURL = std::nullopt);

}  // namespace murvi
