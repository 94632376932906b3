#pragma once
// Every modifier a view can carry, declared once: the arguments it records, what it does to
// the layout, and how the HTML renderer draws it (for a modifier drawn around its view, the
// drawing itself). View::modifier refuses a name that is not in the table (UnknownModifier),
// and so does the inspector when a test reads one, so a misspelt modifier fails the first test
// that builds or reads it instead of drawing nothing.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/ui/modifier_drawing.h"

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
  // Drawn around the view by the entry's own drawing:
  style,     // CSS on the view's own box (font, colour, opacity, transforms, filters)
  box,       // a box around the view (padding, frame, layers, clipping, masks)
  marked,    // a mark on the view's box the page reads (identifier, label, haptic, animation)
  attached,  // draws the views it carries around the view (swipe actions, context menu, search)
  state,     // changes how the node takes input (disabled, hidden, hit testing)
  // Drawn elsewhere, or not at all:
  recorded,   // kept in the tree for tests and the host; nothing to draw (lifecycle, a11y)
  ofView,     // drawn by the view it is on (a shape's fill, a navigation stack's title and bar)
  inherited,  // read by the views inside (control styles, a widget's accent group)
  presented,  // shown over the window or as a pushed page (sheets, alerts, destinations)
};

// Whether a modifier of this kind of drawing is drawn by its entry's own drawing.
constexpr bool drawnAroundItsView(ModifierDrawing d) {
  return d == ModifierDrawing::style || d == ModifierDrawing::box || d == ModifierDrawing::marked ||
         d == ModifierDrawing::attached || d == ModifierDrawing::state;
}

struct ModifierArgumentType;

struct ModifierDeclaration {
  std::string_view name;
  std::string_view arguments;  // the recorded arguments: "key: type, ..."
  ModifierLayout layout;
  ModifierDrawing drawing;
  // The typed arguments it takes (modifier_args.h): an entry without one does not compile.
  const ModifierArgumentType& type;
  // How the HTML renderer draws it around its view: set exactly when drawnAroundItsView().
  html::ModifierDrawingFunction draw = nullptr;
};

struct WrongModifierArguments : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

std::span<const ModifierDeclaration> modifierTable();
// The entry of `name`; throws UnknownModifier when there is none.
const ModifierDeclaration& modifierDeclaration(std::string_view name);
const ModifierDeclaration* findModifierDeclaration(std::string_view name);

// A modifier's name spelt in the source, as declared<"padding">() takes it.
template <std::size_t N>
struct ModifierName {
  char text[N];
  consteval ModifierName(const char (&name)[N]) {  // NOLINT: made from the literal
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// The entry of a name spelt in the source, looked up at its first use only: the views add their
// modifiers by these on every frame.
template <ModifierName Name>
const ModifierDeclaration& declared() {
  static const ModifierDeclaration& entry = modifierDeclaration(Name.view());
  return entry;
}

}  // namespace platform::ui
