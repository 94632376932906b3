/*
 * Converts input messages to and from JSON: node and action are required when reading, while a
 * null value is left out when writing and a missing one reads as null.
 */
#include "platform/ui/input_message.h"

namespace platform::ui {

namespace coding = platform::foundation::coding;

void to_json(platform::foundation::Json& j, const InputMessage& m) {
  j = platform::foundation::Json{{"node", m.node}, {"action", m.action}};
  if (!m.value.is_null()) j["value"] = m.value;
}

void from_json(const platform::foundation::Json& j, InputMessage& m) {
  m.node = coding::required<std::string>(j, "node");
  m.action = coding::required<std::string>(j, "action");
  m.value = j.contains("value") ? j["value"] : platform::foundation::Json();
}

}  // namespace platform::ui
