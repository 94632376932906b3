#pragma once
// A Control Center control as the system draws it: a toggle with its title, on/off state, the
// value label beside it (text and symbol), the action hint and tint, and the intent the system
// performs in the app when the user flips it (with `value` set to the new state).

#include <map>
#include <string>

#include "platform/foundation/json_fwd.h"
#include "platform/ui/color.h"

namespace platform::widgets {

struct ControlValueLabel {
  std::string text;
  std::string systemImage;
  bool operator==(const ControlValueLabel&) const = default;
};

struct ControlIntentReference {
  std::string typeName;                           // the intent type the app declares
  std::map<std::string, std::string> parameters;  // filled in; `value` is added on a flip
  bool operator==(const ControlIntentReference&) const = default;
};

struct ControlToggle {
  std::string kind;
  std::string title;
  bool isOn = false;
  ControlValueLabel valueLabel;
  std::string actionHint;
  ui::Color tint;
  ControlIntentReference action;
  bool operator==(const ControlToggle&) const = default;
};

void to_json(foundation::Json& j, const ControlToggle& control);

}  // namespace platform::widgets
