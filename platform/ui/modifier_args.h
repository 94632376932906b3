#pragma once
// The typed arguments of modifiers. The modifier table names, for each modifier, which of these
// it takes; views build them directly and the runtime, the layout estimate and the renderer read
// their fields. The JSON form (frames to the page, tree dumps, the inspector) is made from them
// by the table's entry, only when asked for.
//
// The shapes shared by many modifiers (a flag, a number, a name, a value) take their one key
// from the table's argument text ("on: bool" records {"on": ...}). Reading JSON refuses a field
// of the wrong type and a field the type does not have (WrongModifierArguments).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/shape_style.h"

namespace platform::foundation {
class JsonTextWriter;
}  // namespace platform::foundation

namespace platform::ui {

struct ModifierDeclaration;

enum class ContentMode { fit, fill };

// Sheet detents: medium, large, or a fixed height in points.
struct Detent {
  std::string kind = "large";  // "medium", "large", "height", "fraction"
  double value = 0;
  static Detent medium() { return {"medium", 0}; }
  static Detent large() { return {"large", 0}; }
  static Detent height(double points) { return {"height", points}; }
  static Detent fraction(double f) { return {"fraction", f}; }
  bool operator==(const Detent&) const = default;
};
void to_json(Json& j, const Detent& d);
Detent detentFromJson(const Json& j);

namespace args {

// No arguments.
struct None {
  bool operator==(const None&) const = default;
};
// One switch: bold(on), disabled(on), hidden(on), ...
struct Flag {
  bool on = true;
  bool operator==(const Flag&) const = default;
};
// One number: opacity(value), blur(radius), cornerRadius(radius), ...
struct Number {
  double value = 0;
  bool operator==(const Number&) const = default;
};
// One name: styles, modes, labels, identifiers.
struct Name {
  std::string value;
  bool operator==(const Name&) const = default;
};
// Edges and a length: padding, safeAreaPadding.
struct EdgeLength {
  Edge edges = Edge::all;
  double length = 0;
  bool operator==(const EdgeLength&) const = default;
};
struct Frame {
  std::optional<double> width{}, height{};
  std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
  std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
  Alignment alignment = Alignment::center;
  bool operator==(const Frame&) const = default;
};
// A shape style (its recorded form): foregroundStyle, fill, presentationBackground. The form is
// shared with the ShapeStyle it came from and with the other views drawn in it.
struct Style {
  Style() = default;
  explicit Style(Json style) : shared(std::make_shared<const Json>(std::move(style))) {}
  explicit Style(std::shared_ptr<const Json> style) : shared(std::move(style)) {}
  const Json& style() const;
  bool operator==(const Style& other) const {
    return shared == other.shared || style() == other.style();
  }
  std::shared_ptr<const Json> shared;
};
// A background: a style, in a shape when `shape` is set; or, with no style, the view it
// carries at `alignment`.
struct Background {
  Json style;  // null: the background is a view
  Json shape;  // the shape's properties, or null
  Alignment alignment = Alignment::center;
  bool operator==(const Background&) const = default;
};
// Any recorded value: an identity, a task's key, a transition.
struct Value {
  Json value;
  bool operator==(const Value&) const = default;
};
// A shape's properties: clipShape, contentShape.
struct Shape {
  Json shape = Json::object();
  bool operator==(const Shape&) const = default;
};
// A name or none: textCase, preferredColorScheme.
struct OptionalName {
  std::optional<std::string> value;
  bool operator==(const OptionalName&) const = default;
};
struct Tint {
  Color color;
  bool operator==(const Tint&) const = default;
};
struct OptionalTint {
  std::optional<Color> color;
  bool operator==(const OptionalTint&) const = default;
};
// The edges a view reaches into: ignoresSafeArea.
struct Edges {
  Edge edges = Edge::all;
  bool operator==(const Edges&) const = default;
};
// Where the views a modifier carries sit: overlay.
struct Aligned {
  Alignment alignment = Alignment::center;
  bool operator==(const Aligned&) const = default;
};
struct Axes {
  bool horizontal = true;
  bool vertical = true;
  bool operator==(const Axes&) const = default;
};
struct LineLimit {
  std::optional<int> lines;
  bool operator==(const LineLimit&) const = default;
};
// offset and position.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};
struct AspectRatio {
  std::optional<double> ratio;  // none: the content's own ratio
  ContentMode contentMode = ContentMode::fit;
  bool operator==(const AspectRatio&) const = default;
};
struct SafeAreaInset {
  Edge edge = Edge::bottom;
  std::optional<double> spacing;  // none: the platform's spacing
  Alignment alignment = Alignment::center;
  bool operator==(const SafeAreaInset&) const = default;
};
struct Underline {
  bool on = true;
  std::optional<Color> color;
  bool operator==(const Underline&) const = default;
};
struct Shadow {
  Color color;
  double radius = 0;
  double x = 0;
  double y = 0;
  bool operator==(const Shadow&) const = default;
};
struct Scale {
  double x = 1;
  double y = 1;
  UnitPoint anchor;
  bool operator==(const Scale&) const = default;
};
struct Rotation {
  double degrees = 0;
  UnitPoint anchor;
  bool operator==(const Rotation&) const = default;
};
struct Glass {
  Json shape = Json::object();
  std::optional<Color> tint;
  bool interactive = false;
  bool operator==(const Glass&) const = default;
};
// stroke and strokeBorder (which has no cap: it stays inside the outline).
struct Stroke {
  Json style = Json::object();
  double lineWidth = 1;
  std::optional<std::string> lineCap;
  bool operator==(const Stroke&) const = default;
};
struct Trim {
  double from = 0;
  double to = 1;
  bool operator==(const Trim&) const = default;
};
struct ButtonStyle {
  std::string style = "automatic";
  bool custom = false;  // drawn by the screen's own maker
  bool operator==(const ButtonStyle&) const = default;
};
struct ScrollBounce {
  std::string behavior = "automatic";
  std::string axes = "vertical";
  bool operator==(const ScrollBounce&) const = default;
};
struct Search {
  std::string prompt;
  std::string text;
  bool operator==(const Search&) const = default;
};
struct LongPress {
  double minimumDuration = 0.5;
  std::optional<double> maximumDistance;
  bool operator==(const LongPress&) const = default;
};
struct Drag {
  std::string kind = "drag";
  double minimumDistance = 10;
  std::string coordinateSpace = "local";
  bool operator==(const Drag&) const = default;
};
struct Feedback {
  std::string feedback;
  Json trigger;
  std::optional<double> intensity;  // 0...1; absent: the feedback's own strength
  bool operator==(const Feedback&) const = default;
};
struct SwipeActions {
  Edge edge = Edge::trailing;
  bool allowsFullSwipe = true;
  bool operator==(const SwipeActions&) const = default;
};
struct Preference {
  std::string key;
  Json value;
  bool operator==(const Preference&) const = default;
};
struct PreferenceChange {
  std::string key;
  Json defaultValue;  // "default"
  bool operator==(const PreferenceChange&) const = default;
};
struct Change {
  Json value;
  bool initial = false;
  bool operator==(const Change&) const = default;
};
struct Animated {
  Json animation;  // null: changes of `value` are not animated
  Json value;
  bool operator==(const Animated&) const = default;
};
struct Presentation {
  std::string kind;
  bool presented = false;
  bool operator==(const Presentation&) const = default;
};
struct Detents {
  std::vector<Detent> detents;
  std::optional<Detent> selection;
  bool operator==(const Detents&) const = default;
};

}  // namespace args

// How one argument type is kept and turned into JSON and back. `key` is the table's first
// argument name, for the one-value shapes.
struct ModifierArgumentType {
  const std::type_info& type;
  std::shared_ptr<const void> (*fromJson)(const Json& json, std::string_view key);
  Json (*toJson)(const void* value, std::string_view key);
  // Whether two values of the type are equal, which their JSON forms then are too.
  bool (*equal)(const void* a, const void* b);
  // Writes the text of toJson's value without making it, for writers of large trees.
  void (*writeJson)(const void* value, std::string_view key, foundation::JsonTextWriter& out);
};

namespace args {
extern const ModifierArgumentType none, flag, number, name, edgeLength, frame, font, style,
    background, value, shape, optionalName, tint, optionalTint, edges, aligned, axes, lineLimit,
    point, aspectRatio, safeAreaInset, underline, shadow, scale, rotation, glass, stroke, trim,
    buttonStyle, scrollBounce, insets, search, longPress, drag, feedback, swipeActions, preference,
    preferenceChange, change, animated, presentation, detents;
}  // namespace args

// The argument type of T; defined only for the types a modifier takes, so a modifier made with
// any other type does not compile.
template <class T>
struct ArgumentTypeOf;
#define MURVI_MODIFIER_ARGUMENT(T, entry)                      \
  template <>                                                  \
  struct ArgumentTypeOf<T> {                                   \
    static const ModifierArgumentType& get() { return entry; } \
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
MURVI_MODIFIER_ARGUMENT(args::Value, args::value);
MURVI_MODIFIER_ARGUMENT(args::Shape, args::shape);
MURVI_MODIFIER_ARGUMENT(args::OptionalName, args::optionalName);
MURVI_MODIFIER_ARGUMENT(args::Tint, args::tint);
MURVI_MODIFIER_ARGUMENT(args::OptionalTint, args::optionalTint);
MURVI_MODIFIER_ARGUMENT(args::Edges, args::edges);
MURVI_MODIFIER_ARGUMENT(args::Aligned, args::aligned);
MURVI_MODIFIER_ARGUMENT(args::Axes, args::axes);
MURVI_MODIFIER_ARGUMENT(args::LineLimit, args::lineLimit);
MURVI_MODIFIER_ARGUMENT(args::Point, args::point);
MURVI_MODIFIER_ARGUMENT(args::AspectRatio, args::aspectRatio);
MURVI_MODIFIER_ARGUMENT(args::SafeAreaInset, args::safeAreaInset);
MURVI_MODIFIER_ARGUMENT(args::Underline, args::underline);
MURVI_MODIFIER_ARGUMENT(args::Shadow, args::shadow);
MURVI_MODIFIER_ARGUMENT(args::Scale, args::scale);
MURVI_MODIFIER_ARGUMENT(args::Rotation, args::rotation);
MURVI_MODIFIER_ARGUMENT(args::Glass, args::glass);
MURVI_MODIFIER_ARGUMENT(args::Stroke, args::stroke);
MURVI_MODIFIER_ARGUMENT(args::Trim, args::trim);
MURVI_MODIFIER_ARGUMENT(args::ButtonStyle, args::buttonStyle);
MURVI_MODIFIER_ARGUMENT(args::ScrollBounce, args::scrollBounce);
MURVI_MODIFIER_ARGUMENT(EdgeInsets, args::insets);
MURVI_MODIFIER_ARGUMENT(args::Search, args::search);
MURVI_MODIFIER_ARGUMENT(args::LongPress, args::longPress);
MURVI_MODIFIER_ARGUMENT(args::Drag, args::drag);
MURVI_MODIFIER_ARGUMENT(args::Feedback, args::feedback);
MURVI_MODIFIER_ARGUMENT(args::SwipeActions, args::swipeActions);
MURVI_MODIFIER_ARGUMENT(args::Preference, args::preference);
MURVI_MODIFIER_ARGUMENT(args::PreferenceChange, args::preferenceChange);
MURVI_MODIFIER_ARGUMENT(args::Change, args::change);
MURVI_MODIFIER_ARGUMENT(args::Animated, args::animated);
MURVI_MODIFIER_ARGUMENT(args::Presentation, args::presentation);
MURVI_MODIFIER_ARGUMENT(args::Detents, args::detents);
#undef MURVI_MODIFIER_ARGUMENT

template <class T>
concept ModifierArgument = requires {
  ArgumentTypeOf<T>::get();
};

template <ModifierArgument T>
const ModifierArgumentType& argumentTypeOf() {
  return ArgumentTypeOf<T>::get();
}

// The edges of a set as the page names them, in the order recorded ("top", "leading", ...).
std::vector<const char*> edgeNames(Edge edges);

}  // namespace platform::ui
