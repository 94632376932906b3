/*
 * Turns a control toggle into the JSON object that describes it.
 */
#include "platform/widgets/control_widget.h"

#include "platform/foundation/json_coding.h"

namespace platform::widgets {

void to_json(foundation::Json& j, const ControlToggle& c) {
  // The fields are listed by hand, so a new one must be added here to appear; false and empty
  // values are written too.
  j = {{"kind", c.kind},
       {"title", c.title},
       {"isOn", c.isOn},
       {"valueLabel", {{"text", c.valueLabel.text}, {"systemImage", c.valueLabel.systemImage}}},
       {"actionHint", c.actionHint},
       {"tint", c.tint},
       {"action", {{"intent", c.action.typeName}, {"parameters", c.action.parameters}}}};
}

}  // namespace platform::widgets
