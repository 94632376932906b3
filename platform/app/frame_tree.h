#pragma once
// A frame's view tree on the wire: the app writes the runtime's resolved nodes, the host reads
// them back to draw them with platform::ui's HTML renderer. Only data crosses: each node's
// identity, kind, properties, modifiers with their arguments, children, attachments and
// presentations, and the names of its actions (their closures stay in the app, which runs
// them when an input names the node).

#include "platform/foundation/json_fwd.h"
#include "platform/ui/node.h"

namespace platform::app {

foundation::Json frameTree(const ui::Node& root);
// Throws DecodingError for a tree that is not in this form.
ui::Node nodeFromFrameTree(const foundation::Json& tree);

// One node of a frame alone, without its id and the nodes under it (frames of nodes list those
// by id): what FrameEncoder sends and FrameTable keeps.
foundation::Json frameRecord(const ui::Node& node);
// Throws DecodingError for a record that is not in this form.
ui::Node nodeFromFrameRecord(const foundation::Json& record);

}  // namespace platform::app
