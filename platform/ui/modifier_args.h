#pragma once
// The typed arguments of modifiers. The modifier table names, for each modifier, which of these
// it takes; views build them directly and the runtime, the layout estimate and the renderer read
// their fields. The JSON form (frames to the page, tree dumps, the inspector) is made from them
// by the table's entry, only when asked for.
//
// The shapes shared by many modifiers (a flag, a number, a name) take their one key from the
// table's argument text ("on: bool" records {"on": ...}).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/shape_style.h"

namespace platform::ui {

struct ModifierDeclaration;

namespace args {

// No arguments.
struct None {};
// One switch: bold(on), disabled(on), hidden(on), ...
struct Flag {
  bool on = true;
};
// One number: opacity(value), blur(radius), cornerRadius(radius), ...
struct Number {
  double value = 0;
};
// One name: styles, modes, labels, identifiers.
struct Name {
  std::string value;
};
// Edges and a length: padding, safeAreaPadding.
struct EdgeLength {
  Edge edges = Edge::all;
  double length = 0;
};
struct Frame {
  std::optional<double> width, height;
  std::optional<double> minWidth, idealWidth, maxWidth;
  std::optional<double> minHeight, idealHeight, maxHeight;
  Alignment alignment = Alignment::center;
};
// A shape style (its recorded form): foregroundStyle, fill, presentationBackground.
struct Style {
  Json style;
};
// A background: a style, in a shape when `shape` is set; or, with no style, the view it
// carries at `alignment`.
struct Background {
  Json style;  // null: the background is a view
  Json shape;  // the shape's properties, or null
  Alignment alignment = Alignment::center;
};

}  // namespace args

// How one argument type is kept and turned into JSON and back. `key` is the table's first
// argument name, for the one-value shapes.
struct ModifierArgumentType {
  const std::type_info& type;
  std::shared_ptr<const void> (*fromJson)(const Json& json, std::string_view key);
  Json (*toJson)(const void* value, std::string_view key);
};

namespace args {
extern const ModifierArgumentType none, flag, number, name, edgeLength, frame, font, style,
    background;
}  // namespace args

// The argument type of T; defined only for the types a modifier takes, so a modifier made with
// any other type does not compile.
template <class T>
struct ArgumentTypeOf;
#define MURVI_MODIFIER_ARGUMENT(T, entry)                                  \
  template <>                                                              \
  struct ArgumentTypeOf<T> {                                               \
    static const ModifierArgumentType& get() { return entry; }             \
  }
MURVI_MODIFIER_ARGUMENT(args::None, args::none);
MURVI_MODIFIER_ARGUMENT(args::Flag, args::flag);
MURVI_MODIFIER_ARGUMENT(args::Number, args::number);
MURVI_MODIFIER_ARGUMENT(args::Name, args::name);
MURVI_MODIFIER_ARGUMENT(args::EdgeLength, args::edgeLength);
MURVI_MODIFIER_ARGUMENT(args::Frame, args::frame);
MURVI_MODIFIER_ARGUMENT(Font, args::font);
MURVI_MODIFIER_ARGUMENT(args::Style, args::style);
MURVI_MODIFIER_ARGUMENT(args::Background, args::background);
#undef MURVI_MODIFIER_ARGUMENT

template <class T>
concept ModifierArgument = requires { ArgumentTypeOf<T>::get(); };

template <ModifierArgument T>
const ModifierArgumentType& argumentTypeOf() {
  return ArgumentTypeOf<T>::get();
}

// The edges of a set as the page names them, in the order recorded ("top", "leading", ...).
std::vector<const char*> edgeNames(Edge edges);

}  // namespace platform::ui
