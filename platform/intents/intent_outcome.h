#pragma once
// How performing an intent ended, as the system reports it: the dialog, the value in its JSON
// form, or the error text.

#include <optional>
#include <string>

#include "platform/foundation/json_coding.h"

namespace platform::intents {

struct IntentOutcome {
  std::optional<std::string> dialog;
  foundation::Json value = nullptr;  // null: no value
  std::optional<std::string> error;  // the thrown error's text
  bool operator==(const IntentOutcome&) const = default;
};

}  // namespace platform::intents
