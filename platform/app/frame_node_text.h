#pragma once
// A node of a frame written straight as the JSON text that dumping frameRecord or frameTree
// gives (members in the order of their names, as Json objects keep them), for writers of whole
// frames and trees: building the Json values only to write them out was most of what a frame
// cost.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/json_text_writer.h"
#include "platform/ui/node.h"

namespace platform::app {

// One property's value, a node's "props" value and its "modifiers" value.
void writeFrameProp(foundation::JsonTextWriter& w, const ui::PropValue& value);
void writeFrameProps(foundation::JsonTextWriter& w, const ui::Props& props);
void writeFrameModifiers(foundation::JsonTextWriter& w, const ui::ModifierList& modifiers);

// The node lists a node's object holds, in the order of their names.
enum class FrameNodeList { attachments, children, presentations };

// Writes the node's object. `list(which, nodes)` writes the value of "attachments", "children"
// and "presentations" for those the node has; `id()` writes the value of "id" (nullptr: the node
// has no "id" member, as a record has none); `props()` writes the value of "props".
template <class List, class Id, class Props>
void writeFrameNode(foundation::JsonTextWriter& w, const ui::Node& n, List&& list, Id&& id,
                    Props&& props) {
  // Every member before "kind", which every node has, ends with a comma; every one after it
  // starts with one.
  w.raw('{');
  if (!n.actions.empty()) {
    w.raw("\"actions\":[");
    bool first = true;
    for (const auto& [name, handler] : n.actions) {
      if (!first) w.raw(',');
      first = false;
      w.text(name);
    }
    w.raw("],");
  }
  auto members = [&](std::string_view member, FrameNodeList which,
                     const std::vector<ui::Node>& nodes, std::string_view after) {
    if (nodes.empty()) return;
    w.raw(member);
    list(which, nodes);
    w.raw(after);
  };
  members("\"attachments\":", FrameNodeList::attachments, n.attachments, ",");
  members("\"children\":", FrameNodeList::children, n.children, ",");
  if (n.disabled) w.raw("\"disabled\":true,");
  if (n.hidden) w.raw("\"hidden\":true,");
  if constexpr (!std::is_same_v<std::decay_t<Id>, std::nullptr_t>) {
    w.raw("\"id\":");
    id();
    w.raw(',');
  }
  if (!n.identifier.empty()) {
    w.raw("\"identifier\":");
    w.text(n.identifier);
    w.raw(',');
  }
  w.raw("\"kind\":");
  w.text(n.kind);
  if (n.modifierIndex != -1) {
    w.raw(",\"modifierIndex\":");
    w.integer(n.modifierIndex);
  }
  if (!n.modifiers.empty()) {
    w.raw(",\"modifiers\":");
    writeFrameModifiers(w, n.modifiers);
  }
  members(",\"presentations\":", FrameNodeList::presentations, n.presentations, "");
  w.raw(",\"props\":");
  props();
  if (!n.slot.empty()) {
    w.raw(",\"slot\":");
    w.text(n.slot);
  }
  w.raw('}');
}

}  // namespace platform::app
