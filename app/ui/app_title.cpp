/*
 * Applies the given font, weight and side padding to the title.
 */
#include "app/ui/app_title.h"

namespace murvi {

using namespace platform::ui;

View AppTitle::body(Context&) const {
  return Text(title).font(font).fontWeight(fontWeight).padding(Edge::horizontal, horizontalPadding);
}

}  // namespace murvi
