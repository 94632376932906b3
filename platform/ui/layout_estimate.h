#pragma once
// A deterministic size estimate for a resolved node, for headless runs where no renderer
// measures: text from its length and font size, stacks from their children, frames and
// padding as given. Good enough for size-dependent choices; not a layout engine.

#include <cstddef>

#include "platform/ui/geometry.h"
#include "platform/ui/node.h"

namespace platform::ui {

Size estimateSize(const Node& node, Size proposal);
// The space a node's content is offered once its own modifiers (frames, padding) are taken
// off `proposal`.
Size contentProposal(const ModifierList& modifiers, Size proposal);
// What a column offers each GeometryReader among `children`: the height the others (`taken`,
// plus the spacing between all of them) leave, shared by the `readers`. Readers take what they
// are offered, so offering one the whole height would lay it over its siblings.
Size readerShare(Size proposal, double taken, double spacing, std::size_t children,
                 std::size_t readers);

}  // namespace platform::ui
