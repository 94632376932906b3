#pragma once
// What performing an intent answers: an optional value, in its JSON form, and an optional
// dialog.

#include <optional>
#include <string>

#include "platform/foundation/json_coding.h"
#include "platform/intents/intent_parameter.h"

namespace platform::intents {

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

}  // namespace platform::intents
