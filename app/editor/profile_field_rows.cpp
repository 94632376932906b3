/*
 * Supplies the small shared rows of the profile form as thin wrappers around the view library and
 * CustomToggle, none of which keeps state.
 */
#include "app/editor/profile_field_rows.h"

#include "app/ui/custom_toggle.h"

namespace murvi {

using namespace platform::ui;

// Hiding yields an empty view, so a field group can place the divider unconditionally and pass its
// separator flag.
View ProfileFieldDivider::body(Context&) const { return isVisible ? Divider() : EmptyView(); }

View ProfileFieldNotice::body(Context&) const {
  // The message is fixed in height only: it wraps to the width of the row and grows downwards
  // instead of being cut off.
  return VStack({Text(title)
                     .font(Font::subheadline())
                     .fontWeight(Weight::semibold)
                     .foreground(Color::primary()),
                 Text(message)
                     .font(Font::caption())
                     .foreground(Color::secondary())
                     .fixedSize(false, true)},
                HorizontalAlignment::leading, 4)
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
      .padding(Edge::vertical, 4);
}

View profileToggle(const std::string& title, const std::string& description, Binding<bool> isOn,
                   bool isDisabled, std::optional<std::string> errorMessage,
                   std::optional<std::string> learnMoreURL) {
  // The binding is passed on, so a flip of the switch writes straight to the caller's value.
  return CustomToggle{.title = title,
                      .description = description,
                      .isOn = std::move(isOn),
                      .isDisabled = isDisabled,
                      .errorMessage = std::move(errorMessage),
                      .learnMoreURL = std::move(learnMoreURL)}
      .view();
}

}  // namespace murvi
