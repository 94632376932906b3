/*
 * Tells whether a text has the form of an intent type name, and finds the intent behind a title.
 * intentTitled walks the app's listed JSON, skips entries of the wrong shape, and compares titles
 * through the helpers in intent_name_text. Those helpers pass views into the caller's text and
 * JSON; only the final result is copied.
 */
#include "device/intent_name.h"

#include <algorithm>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

using platform::foundation::Json;

// Named, not file-local: the unity build puts this file beside others with helpers of the
// same names.
namespace intent_name_text {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// ASCII letters only: the bytes of an accented letter must match exactly.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameTitle(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  // Sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowered(x) == lowered(y);
         });
}

// The text at `key` of an object; empty when there is none.
std::string_view textAt(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}

}  // namespace intent_name_text

bool isIntentTypeName(std::string_view name) {
  // The empty check guards front(), and all_of would accept an empty name.
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::optional<std::string> intentTitled(const Json& listed, std::string_view typed) {
  // Without the blank check, a blank typed text would match a listed title made only of spaces.
  if (!listed.is_object() || intent_name_text::trimmed(typed).empty()) return std::nullopt;
  // Shortcuts come first, so a title found in both lists gives the shortcut's intent.
  for (const char* list : {"shortcuts", "actions"}) {
    auto entries = listed.find(list);
    if (entries == listed.end() || !entries->is_array()) continue;
    for (const Json& entry : *entries) {
      if (!entry.is_object()) continue;
      std::string_view intent = intent_name_text::textAt(entry, "intent");
      if (intent.empty()) continue;
      std::string_view actionTitle;
      if (auto action = entry.find("action"); action != entry.end() && action->is_object()) {
        actionTitle = intent_name_text::textAt(*action, "title");
      }
      // The entry's own title or its action's title will do; " session info" matches "Session
      // Info" and returns the entry's intent.
      for (std::string_view title : {intent_name_text::textAt(entry, "title"), actionTitle}) {
        if (!title.empty() && intent_name_text::sameTitle(title, typed)) return std::string(intent);
      }
    }
  }
  return std::nullopt;
}

}  // namespace murvi::device
