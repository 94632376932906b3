#pragma once
// Every modifier a view can carry, declared once: the arguments it records, what it does to
// the layout, and how the HTML renderer draws it. View::modifier refuses a name that is not
// in the table (UnknownModifier), and so does the inspector when a test reads one, so a
// misspelt modifier fails the first test that builds or reads it instead of drawing nothing.

#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform::ui {

struct UnknownModifier : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

enum class ModifierLayout {
  none,     // no effect on the size or place of anything
  insets,   // moves the content in from the edges (padding, safe-area padding)
  size,     // fixes, bounds or frees the size (frame, fixedSize, aspectRatio, lineLimit, ...)
  moves,    // moves or transforms the drawing; the layout keeps the unmoved place
  carries,  // lays out the views it carries (background, overlay, safe-area inset, toolbar)
  text,     // changes how text measures (font, weight, kerning, case)
};

enum class ModifierDrawing {
  recorded,   // kept in the tree for tests and the host; nothing to draw (lifecycle, a11y)
  style,      // CSS on the view's own box (font, colour, opacity, transforms, filters)
  box,        // a box around the view (padding, frame, layers, clipping, masks)
  inherited,  // read by the controls inside (button, picker, toggle, date picker styles)
  attached,   // draws the views it carries where they belong (toolbar, swipe actions, search)
  presented,  // shown over the window or as a pushed page (sheets, alerts, destinations)
  state,      // changes how the node takes input (disabled, hidden, hit testing)
};

struct ModifierArgumentType;

struct ModifierDeclaration {
  std::string_view name;
  std::string_view arguments;  // the recorded arguments: "key: type, ..."
  ModifierLayout layout;
  ModifierDrawing drawing;
  // The typed arguments it takes (modifier_args.h): an entry without one does not compile.
  const ModifierArgumentType& type;
};

struct WrongModifierArguments : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

const std::vector<ModifierDeclaration>& modifierTable();
// The entry of `name`; throws UnknownModifier when there is none.
const ModifierDeclaration& modifierDeclaration(std::string_view name);
const ModifierDeclaration* findModifierDeclaration(std::string_view name);

}  // namespace platform::ui
