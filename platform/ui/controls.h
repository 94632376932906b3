#pragma once
// Controls. Each one's input arrives as an action on its node ("tap", "toggle", "slide",
// "text", "select", ...), so tests and the browser drive them the same way.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/color.h"
#include "platform/ui/content.h"
#include "platform/ui/view.h"

namespace platform::ui {

View Button(const std::string& title, std::function<void()> action,
            ButtonRole role = ButtonRole::none);
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::none);

View Toggle(const std::string& title, Binding<bool> isOn);
View Toggle(View label, Binding<bool> isOn);

// `onEditingChanged(true)` when the user starts dragging, `(false)` when they let go.
View Slider(Binding<double> value, double minimum, double maximum,
            std::optional<double> step = std::nullopt,
            std::function<void(bool editing)> onEditingChanged = nullptr);

View Stepper(const std::string& title, Binding<double> value, double minimum, double maximum,
             double step = 1);
View Stepper(const std::string& title, Binding<int> value, int minimum, int maximum, int step = 1);

View TextField(const std::string& placeholder, Binding<std::string> text);
View SecureField(const std::string& placeholder, Binding<std::string> text);
View TextEditor(Binding<std::string> text);

template <class T>
struct PickerOption {
  T value;
  std::string label;
  std::optional<std::string> systemImage{};
  // Drawn as a small filled circle beside the label, for options that stand for a colour.
  std::optional<Color> color{};
};

// Options are matched by equality; "select" takes the option's index or label.
template <class T>
View Picker(const std::string& title, Binding<T> selection, std::vector<PickerOption<T>> options) {
  Json list = Json::array();
  int selected = -1;
  T current = selection.get();
  for (size_t i = 0; i < options.size(); ++i) {
    Json o{{"label", options[i].label}, {"index", i}};
    if (options[i].systemImage) o["systemImage"] = *options[i].systemImage;
    if (options[i].color) o["color"] = *options[i].color;
    list.push_back(o);
    if (options[i].value == current) selected = static_cast<int>(i);
  }
  return View("Picker", Json{{"title", title}, {"options", list}, {"selectedIndex", selected}})
      .action("select", [selection, options](const Json& v) {
        for (size_t i = 0; i < options.size(); ++i) {
          bool byIndex = v.is_number_integer() && v.get<size_t>() == i;
          bool byLabel = v.is_string() && v.get<std::string>() == options[i].label;
          if (byIndex || byLabel) return selection.set(options[i].value);
        }
      });
}

// A button that opens a list of items (buttons, toggles, pickers, dividers).
View Menu(View label, std::vector<View> items);
View Menu(const std::string& title, std::vector<View> items);

// Opens the share sheet on `item`: the file at that path, else the text itself. `subject`
// titles the sheet's preview.
View ShareLink(const std::string& item, View label,
               std::optional<std::string> subject = std::nullopt,
               std::optional<std::string> message = std::nullopt);
// Opens `url` through the environment's openURL.
View Link(const std::string& title, const std::string& url);
View Link(View label, const std::string& url);

// Toggles the edit mode of the lists around it ("Edit" / "Done").
View EditButton();

namespace env {
using ShareAction = std::function<void(const Json& request)>;
extern const EnvironmentKey<ShareAction> share;
}  // namespace env

}  // namespace platform::ui
