#pragma once
// Every kind of view the layer builds, declared once with what the runtime, the layout
// estimate and the HTML renderer need to know of it: the axis it lays its children along,
// how the estimate sizes it, how the renderer treats its box, and how it is drawn. A kind the
// table does not declare (a test's own, one in a frame from another program) is a plain
// container: drawn as a box of its children, sized as the largest of them.

#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/kind_drawing.h"

namespace platform::ui {

enum class KindAxis { none, vertical, horizontal };

// How the layout estimate sizes a view before the page has measured it.
enum class KindSize {
  largestChild,  // as large as its largest child
  text,          // its text in its font, wrapped to the width offered (a field's placeholder)
  symbol,        // a square, one line of its font high
  nothing,       // no size at all (spacers, empty views)
  recorded,      // the height it records (a lazy stack's rows not built)
  line,          // a line across the width offered
  control,       // a control's row across the width offered
  column,        // its children one under another
  row,           // its children side by side
  offered,       // all it is offered
};

struct ViewKind {
  std::string_view name;
  // The axis it lays its children along, which spacers and dividers inside follow.
  KindAxis axis = KindAxis::none;
  // A stack: its children stand its spacing apart, and only the first and the last reach its
  // edges (and their safe area).
  bool stack = false;
  KindSize size = KindSize::largestChild;
  // In a column, offered what its siblings leave, so it is resolved and sized after them.
  bool takesWhatIsLeft = false;
  // Drawn as its children alone: a box of its own would change how they lay out.
  bool transparent = false;
  // Draws itself as what takes the tap (buttons, links): no tappable box goes around it.
  bool takesTap = false;
  // Drawn by the view or the presentation that holds it (a chart's marks, an alert's
  // content), which reads it: it has no drawing of its own.
  bool drawnByHolder = false;
  // How the HTML renderer draws it (kind_drawing.h): set exactly when not drawnByHolder.
  html::KindDrawingFunction draw = nullptr;
};

std::span<const ViewKind> viewKindTable();
// The entry of `name`, or nullptr when the table does not declare it.
const ViewKind* findViewKind(std::string_view name);
// The entry of `name`; the plain container's for a kind the table does not declare.
const ViewKind& viewKind(std::string_view name);

}  // namespace platform::ui
