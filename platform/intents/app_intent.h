#pragma once
// An App Intent: one action the app offers to Shortcuts, Siri and the controls. The system
// creates the intent with its parameterless constructor, fills in its parameters and calls
// `perform`, which answers with a result (an optional value and an optional dialog) or throws
// an error whose `what()` is the text the user sees.
//
// An intent type `I` derives from AppIntent (or SetValueIntent<V>) and declares
//   static IntentDescription description();
// The result type is in intent_result.h, for the files that make or read results.

#include <optional>
#include <string>
#include <vector>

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
  // The entity type of the value `perform` returns, when it returns an entity
  // (entityTypeDescription<E>()); later steps of a shortcut pick its properties.
  std::optional<EntityTypeDescription> returnedEntity = std::nullopt;
};

struct IntentResult;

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
