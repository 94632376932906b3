#pragma once
// The widget extension's entry: the four widgets it provides, in the order the system lists
// them, and the one-shot requests the system sends it (ARCHITECTURE.md, section 5): timelines
// of the home-screen widget, the controls' values, the Live Activity's presentations and the
// profiles the settings offer. Each request answers one JSON value.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json_fwd.h"

namespace murvi {

class MurviWidgetBundle {
 public:
  // Kinds, in the bundle's order: the widget, the Live Activity, the two controls.
  static std::vector<std::string> widgetKinds();

  // Receives an answer's text in parts.
  using TextSink = std::function<void(std::string_view)>;

  // Writes the answer's JSON text, in parts, once all of it is known: a request that fails
  // writes nothing. `arguments` after the device option: a command and its options
  // (`--family F`, `--scheme light|dark`, `--preview`, `--param key=value`). Throws
  // std::invalid_argument with a message for the user on a request that does not read.
  static void answer(const std::vector<std::string>& arguments, const TextSink& write);
  // The answer read back.
  static platform::foundation::Json handle(const std::vector<std::string>& arguments);
};

}  // namespace murvi
