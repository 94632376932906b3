#include "platform/app/frame_node_text.h"

#include <nlohmann/json.hpp>

namespace platform::app {

void writeFrameProp(foundation::JsonTextWriter& w, const ui::PropValue& v) {
  // Texts and nested values as they are; numbers, flags and nulls through their JSON form.
  if (v.isNested()) return w.value(v.nested());
  if (v.isString()) return w.text(v.string());
  w.value(v.toJson());
}

void writeFrameProps(foundation::JsonTextWriter& w, const ui::Props& props) {
  // Props keep their keys in order, as the Json object frameRecord makes from them does.
  w.raw('{');
  bool first = true;
  for (const auto& p : props) {
    if (!first) w.raw(',');
    first = false;
    w.key(p.key);
    writeFrameProp(w, p.value);
  }
  w.raw('}');
}

void writeFrameModifiers(foundation::JsonTextWriter& w, const ui::ModifierList& modifiers) {
  w.raw('[');
  bool first = true;
  for (const auto& m : modifiers) {
    w.raw(first ? "{\"args\":" : ",{\"args\":");
    first = false;
    m.args.writeJson(w);
    if (!m.content.empty()) {
      w.raw(",\"content\":");
      w.integer(static_cast<std::int64_t>(m.content.size()));
    }
    w.raw(",\"name\":");
    w.text(m.name);
    w.raw('}');
  }
  w.raw(']');
}

}  // namespace platform::app
