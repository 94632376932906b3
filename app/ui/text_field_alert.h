#pragma once
// The platform's alert with one text field, placed in a screen's tree: true `isPresented`
// asks for it; confirming writes the field's text back into `text` and passes it to
// `onConfirm`; either button sets `isPresented` back to false.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct TextFieldAlert {
  platform::ui::Binding<bool> isPresented;
  std::string title;
  std::optional<std::string> message;
  platform::ui::Binding<std::string> text;
  std::string placeholder;
  std::string confirmTitle;
  std::string cancelTitle;
  std::function<void(const std::string&)> onConfirm;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
