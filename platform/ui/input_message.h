#pragma once
// An input on a node, as the device host sends it from the browser and tests send it
// through the inspector: {"node":"<id>","action":"tap"}, {"node":..,"action":"text",
// "value":"Work"}. Actions: tap, longPress, toggle, slide, editing, increment, decrement,
// text, submit, focus, select, delete, move, refresh, dismiss, selectDetent, openLink, export,
// size (a measured size from the renderer), visibleRect (what the page shows of a lazy stack).

#include <string>

#include "platform/foundation/json_coding.h"

namespace platform::ui {

struct InputMessage {
  std::string node;
  std::string action;
  platform::foundation::Json value;  // null when the action takes none
  bool operator==(const InputMessage&) const = default;
};

void to_json(platform::foundation::Json& j, const InputMessage& m);
void from_json(const platform::foundation::Json& j, InputMessage& m);

}  // namespace platform::ui
