#pragma once
// An App Intent: one action the app offers to Shortcuts, Siri and the controls. The system
// creates the intent with its parameterless constructor, fills in its parameters and calls
// `perform`, which answers with a result (an optional value and an optional dialog) or throws
// an error whose `what()` is the text the user sees.
//
// An intent type `I` derives from AppIntent (or SetValueIntent<V>) and declares
//   static IntentDescription description();

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/intents/intent_parameter.h"

namespace platform::intents {

struct IntentDescription {
  std::string typeName;  // the name the system knows the intent by ("StartProfileIntent")
  std::string title;
  bool openAppWhenRun = false;
  bool isDiscoverable = true;
  // Performed in the app's process even while a Live Activity or control asks for it, without
  // bringing the app forward.
  bool isLiveActivityIntent = false;
  // The sentence Shortcuts shows for the action, with "${key}" where a parameter's value goes;
  // none shows the title and every parameter below it.
  std::optional<std::string> parameterSummary = std::nullopt;
};

// A sentence Siri speaks and Shortcuts shows.
struct IntentDialog {
  std::string text;
  bool operator==(const IntentDialog&) const = default;
};

struct IntentResult {
  foundation::Json value = nullptr;  // null: the intent returns no value
  std::optional<IntentDialog> dialog;

  // No value, no dialog.
  static IntentResult result() { return {}; }
  static IntentResult result(IntentDialog dialog) { return {nullptr, std::move(dialog)}; }
  template <class V>
  static IntentResult result(const V& value, IntentDialog dialog) {
    return {valueJson(value), std::move(dialog)};
  }

  bool operator==(const IntentResult&) const = default;

 private:
  template <class V>
  static foundation::Json valueJson(const V& value) {
    if constexpr (IsOptional<V>::value) {
      return value ? valueJson(*value) : foundation::Json(nullptr);
    } else {
      foundation::Json j;
      to_json(j, value);
      return j;
    }
  }
  static foundation::Json valueJson(bool value) { return value; }
};

class AppIntent {
 public:
  virtual ~AppIntent() = default;
  // The parameters the system fills in before `perform`.
  virtual std::vector<ParameterBinding> parameters() { return {}; }
  virtual IntentResult perform() = 0;
};

// An intent that sets a state to a value: a control carries it with its other parameters filled
// in, and the system sets `value` to the new state when the user flips the control.
template <class Value>
class SetValueIntent : public AppIntent {
 public:
  explicit SetValueIntent(std::string valueTitle) : value(std::move(valueTitle)) {}
  IntentParameter<Value> value;
};

}  // namespace platform::intents
