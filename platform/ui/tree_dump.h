#pragma once
// A readable text dump of a node tree, one node a line, indented by depth:
//   VStack[0] alignment=center
//     Text "Hello" .font(style=headline) .foregroundStyle(...)
// Attachments print under "@<modifier>", presentations under "^<kind>".

#include <string>

#include "platform/ui/node.h"

namespace platform::ui {

std::string dumpTree(const Node& root);

}  // namespace platform::ui
