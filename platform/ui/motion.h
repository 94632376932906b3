#pragma once
// Motion: which changes of a new tree animate, and from where. A change animates when an
// `animation(_:value:)` around it saw its value change, or when the state of the component
// drawing it changed inside withAnimation. The runtime marks such a change on the node that
// draws it (its "motion" property: per modifier, the animation, the value it moves from and a
// count of the runs) and the page plays it, so motion costs the app no frames. A mark stays
// while its value does not change again, so the frames after it leave the page's animation
// running.

#include <map>
#include <string>

#include "platform/foundation/json_coding.h"
#include "platform/ui/node.h"

namespace platform::ui {

// Marks on `fresh` the changes from `previous` that animate, and carries the marks of
// `previous` that still hold (`previousMoved`: it has any). `animatedChanges` are the
// components whose state changed inside withAnimation (a step of takeAnimatedSteps()). Whether it
// marked anything.
bool markMotion(Node& fresh, const Node& previous,
                const std::map<std::string, foundation::Json>& animatedChanges, bool previousMoved);

}  // namespace platform::ui
