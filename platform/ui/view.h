#pragma once
// A view is data: a kind ("Text", "VStack", "Button", a component, ...), properties,
// modifiers with their arguments, children and action handlers. Views are cheap values
// (copy-on-write); modifier methods return a new view with the modifier appended, so a
// screen reads like its description:
//
//   Text("Home").font(Font::headline()).foreground(Color::secondary()).padding(Edge::bottom, 10)
//
// The runtime resolves a view tree into nodes (node.h) with identities and lifecycle.

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/ui/animation.h"
#include "platform/ui/binding.h"
#include "platform/ui/drag_gesture.h"
#include "platform/ui/environment.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/modifier_args.h"
#include "platform/ui/modifier_list.h"
#include "platform/ui/navigation_path.h"
#include "platform/ui/preference_key.h"
#include "platform/ui/props.h"
#include "platform/ui/shape_style.h"

namespace platform::ui {

class View;
class Context;

// Handlers take the input's value (a string for text, a bool for toggles, a number for
// sliders, null for taps); builders wrap typed callbacks into this form.
using ActionHandler = std::function<void(const Json& value)>;
using EnvironmentWriter = std::function<void(EnvironmentValues&)>;

inline constexpr double infinity = std::numeric_limits<double>::infinity();
// Lengths as recorded: a number, or "infinity" (JSON has no infinities).
Json lengthJson(double value);
double lengthFromJson(const Json& j, double fallback = 0);

// A modifier's arguments: the typed value its table entry declares (modifier_args.h). Copies
// share the value. The JSON form is made once, when something asks for it (frames to the page,
// dumps, tests addressing a key).
class ModifierArguments {
 public:
  ModifierArguments() = default;
  template <ModifierArgument T>
  ModifierArguments(T value)  // NOLINT: typed arguments convert where a modifier is made
      : typed_(std::make_shared<const T>(std::move(value))), type_(&argumentTypeOf<T>()) {}
  // The JSON given, read as the type `declaration` declares; throws WrongModifierArguments.
  static ModifierArguments read(Json json, const ModifierDeclaration& declaration);
  ModifierArguments(const ModifierArguments& other);
  ModifierArguments(ModifierArguments&&) noexcept = default;
  ModifierArguments& operator=(const ModifierArguments& other);
  ModifierArguments& operator=(ModifierArguments&&) noexcept = default;

  // The typed value when it is a T, else nullptr.
  template <ModifierArgument T>
  const T* get() const {
    return type_ == &argumentTypeOf<T>() ? static_cast<const T*>(typed_.get()) : nullptr;
  }
  // The typed value; a modifier whose table entry declares another type is a mistake that
  // throws WrongModifierArguments.
  template <ModifierArgument T>
  const T& as() const {
    if (const T* value = get<T>()) return *value;
    wrongType();
  }
  const ModifierArgumentType* type() const { return type_; }

  const Json& json() const;
  // The text of json(), written without making it where it is not made yet.
  void writeJson(foundation::JsonTextWriter& out) const;
  operator const Json&() const { return json(); }  // NOLINT: read where JSON is wanted
  // Whether the two write the same JSON, told from their values without making it.
  bool sameAs(const ModifierArguments& other) const;
  const Json& operator[](const std::string& key) const { return json()[key]; }
  bool contains(const std::string& key) const { return json().contains(key); }
  template <class Default>
  auto value(const std::string& key, Default&& fallback) const {
    return json().value(key, std::forward<Default>(fallback));
  }
  bool empty() const { return json().empty(); }
  // Takes the names its JSON form uses from the modifier's table entry.
  void bind(const ModifierDeclaration& declaration);

 private:
  [[noreturn]] void wrongType() const;
  std::shared_ptr<const void> typed_;
  const ModifierArgumentType* type_ = nullptr;
  std::string_view key_;  // the table's first argument name, for one-value shapes
  mutable std::shared_ptr<const Json> json_;
  bool given_ = false;  // json_ is the JSON read, kept as given
};
void to_json(Json& j, const ModifierArguments& a);

struct Modifier {
  // Defined below View: its members need View complete (clang checks that here).
  // Each throws UnknownModifier for a name the table does not declare, and
  // WrongModifierArguments for arguments that are not of its declared type.
  Modifier(std::string_view n, Json a = Json::object());
  Modifier(std::string_view n, ModifierArguments a);
  // With its table entry already found (declared<"name">()): the views' own modifiers.
  Modifier(const ModifierDeclaration& declaration, ModifierArguments a);
  // The table's spelling, which lives as long as the program: a modifier copies no name.
  std::string_view name;
  ModifierArguments args;
  std::vector<View> content;                     // views it carries: background, overlay, ...
  std::map<std::string, ActionHandler> actions;  // lifecycle and presentation handlers
  EnvironmentWriter environment;                 // environment and style modifiers
  std::function<void(const std::function<bool()>& cancelled)> task;  // `task` modifiers
  // Values the runtime derives from the tree: the combined preference of onPreferenceChange,
  // the watched value of a geometry for onGeometryChange.
  std::function<Json(const Json& input)> compute;
  // navigationDestination(for:): the destination of a pushed value, none for other types.
  std::function<std::optional<View>(const NavigationPath::Element&)> destination;
};

// A component erased to what the runtime needs: its type's name and its body.
class ComponentBox {
 public:
  virtual ~ComponentBox() = default;
  virtual View body(Context& ctx) const = 0;
  virtual const std::string& typeName() const = 0;
};

enum class ButtonRole { none, cancel, destructive };
enum class Visibility { automatic, visible, hidden };
enum class BlendMode { normal, multiply, screen, overlay, plusLighter, softLight, destination };
enum class HapticFeedback {
  success,
  warning,
  error,
  selection,
  impactLight,
  impactMedium,
  impactHeavy,
  impactSoft,
  impactRigid,
  increase,
  decrease,
  start,
  stop
};
std::string toString(ButtonRole r);
std::string toString(Visibility v);
std::string toString(HapticFeedback h);

struct Frame {
  std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
  std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
  Alignment alignment = Alignment::center;
};

struct ViewData {
  std::string kind = "EmptyView";
  Props props;
  ModifierList modifiers;
  std::vector<View> children;
  std::map<std::string, ActionHandler> actions;
  std::shared_ptr<const ComponentBox> component;  // kind "Component"
  std::function<View(Context&)> builder;          // content built at evaluation time
  std::vector<View> deferred;                     // carried, shown only on demand (destinations)
  std::any value;  // a typed value it carries: a link's pushed value, a stack's path binding
};

class View {
 public:
  View();  // EmptyView
  explicit View(std::string kind, Props props = {}, std::vector<View> children = {});

  const std::string& kind() const { return data_->kind; }
  const Props& props() const { return data_->props; }
  const std::vector<View>& children() const { return data_->children; }
  const ModifierList& modifiers() const { return data_->modifiers; }
  const ViewData& data() const { return *data_; }

  // Each modifier has two forms: on a view that stays, it changes a copy; on a temporary (the
  // usual chain of modifiers), it changes the view itself, so a chain copies nothing.

  // ---- generic building blocks (the rest are written with these) ----
  View modifier(Modifier m) const&;
  View modifier(Modifier m) &&;
  View modifier(std::string_view name, Json args = Json::object()) const&;
  View modifier(std::string_view name, Json args = Json::object()) &&;
  View modifier(std::string_view name, ModifierArguments args) const&;
  View modifier(std::string_view name, ModifierArguments args) &&;
  View modifier(const ModifierDeclaration& declaration, ModifierArguments args) const&;
  View modifier(const ModifierDeclaration& declaration, ModifierArguments args) &&;
  View prop(std::string_view key, PropValue value) const&;
  View prop(std::string_view key, PropValue value) &&;
  View action(const std::string& name, ActionHandler handler) const&;
  View action(const std::string& name, ActionHandler handler) &&;
  View withChildren(std::vector<View> children) const&;
  View withChildren(std::vector<View> children) &&;
  View withBuilder(std::function<View(Context&)> builder) const&;
  View withBuilder(std::function<View(Context&)> builder) &&;
  View withDeferred(std::vector<View> views) const&;
  View withDeferred(std::vector<View> views) &&;
  View withComponent(std::shared_ptr<const ComponentBox> component) const&;
  View withComponent(std::shared_ptr<const ComponentBox> component) &&;
  View withValue(std::any value) const&;
  View withValue(std::any value) &&;

  // ---- identity ----
  // Explicit identity: a new value is a new view, so its state starts afresh.
  View id(const Json& value) const&;
  View id(const Json& value) &&;
  // The name tests and the browser address a node by (accessibility identifier).
  View identifier(const std::string& name) const&;
  View identifier(const std::string& name) &&;
  View accessibilityIdentifier(const std::string& name) const& { return identifier(name); }
  View accessibilityIdentifier(const std::string& name) && {
    return std::move(*this).identifier(name);
  }

  // ---- layout ----
  View padding(double length = 16) const&;
  View padding(double length = 16) &&;
  View padding(Edge edges, double length = 16) const&;
  View padding(Edge edges, double length = 16) &&;
  View frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::center) const&;
  View frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::center) &&;
  View frame(const Frame& f) const&;
  View frame(const Frame& f) &&;
  View fixedSize(bool horizontal = true, bool vertical = true) const&;
  View fixedSize(bool horizontal = true, bool vertical = true) &&;
  View lineLimit(std::optional<int> lines) const&;
  View lineLimit(std::optional<int> lines) &&;
  View minimumScaleFactor(double factor) const&;
  View minimumScaleFactor(double factor) &&;
  View multilineTextAlignment(TextAlignment alignment) const&;
  View multilineTextAlignment(TextAlignment alignment) &&;
  View truncationMode(const std::string& mode) const&;
  View truncationMode(const std::string& mode) &&;
  View layoutPriority(double priority) const&;
  View layoutPriority(double priority) &&;
  View zIndex(double z) const&;
  View zIndex(double z) &&;
  View offset(double x, double y) const&;
  View offset(double x, double y) &&;
  View position(double x, double y) const&;
  View position(double x, double y) &&;
  View aspectRatio(std::optional<double> ratio, ContentMode mode) const&;
  View aspectRatio(std::optional<double> ratio, ContentMode mode) &&;
  View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
  View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
  View ignoresSafeArea(Edge edges = Edge::all) const&;
  View ignoresSafeArea(Edge edges = Edge::all) &&;
  View safeAreaInset(Edge edge, View content, std::optional<double> spacing = std::nullopt,
                     Alignment alignment = Alignment::center) const&;
  View safeAreaInset(Edge edge, View content, std::optional<double> spacing = std::nullopt,
                     Alignment alignment = Alignment::center) &&;
  View safeAreaPadding(Edge edges, double length) const&;
  View safeAreaPadding(Edge edges, double length) &&;

  // ---- style ----
  View font(const Font& f) const&;
  View font(const Font& f) &&;
  View fontWeight(Weight w) const&;
  View fontWeight(Weight w) &&;
  View fontDesign(Design d) const&;
  View fontDesign(Design d) &&;
  View bold(bool on = true) const&;
  View bold(bool on = true) &&;
  View italic(bool on = true) const&;
  View italic(bool on = true) &&;
  View monospacedDigit() const&;
  View monospacedDigit() &&;
  View underline(bool on = true, std::optional<Color> color = std::nullopt) const&;
  View underline(bool on = true, std::optional<Color> color = std::nullopt) &&;
  View strikethrough(bool on = true) const&;
  View strikethrough(bool on = true) &&;
  View kerning(double k) const&;
  View kerning(double k) &&;
  View textCase(std::optional<std::string> c) const&;
  View textCase(std::optional<std::string> c) &&;
  View foreground(const ShapeStyle& style) const&;
  View foreground(const ShapeStyle& style) &&;
  View foregroundStyle(const ShapeStyle& style) const& { return foreground(style); }
  View foregroundStyle(const ShapeStyle& style) && { return std::move(*this).foreground(style); }
  View foregroundColor(const Color& color) const& { return foreground(color); }
  View foregroundColor(const Color& color) && { return std::move(*this).foreground(color); }
  View tint(const Color& color) const&;
  View tint(const Color& color) &&;
  View background(const ShapeStyle& style) const&;
  View background(const ShapeStyle& style) &&;
  View background(const ShapeStyle& style, const View& shape) const&;
  View background(const ShapeStyle& style, const View& shape) &&;  // style in a shape
  View background(View content, Alignment alignment = Alignment::center) const&;
  View background(View content, Alignment alignment = Alignment::center) &&;
  View overlay(View content, Alignment alignment = Alignment::center) const&;
  View overlay(View content, Alignment alignment = Alignment::center) &&;
  View clipShape(const View& shape) const&;
  View clipShape(const View& shape) &&;
  View cornerRadius(double radius) const&;
  View cornerRadius(double radius) &&;
  View shadow(const Color& color, double radius, double x = 0, double y = 0) const&;
  View shadow(const Color& color, double radius, double x = 0, double y = 0) &&;
  View opacity(double value) const&;
  View opacity(double value) &&;
  View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const&;
  View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) &&;
  View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const&;
  View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) &&;
  View rotationEffect(double degrees, UnitPoint anchor = UnitPoint::center()) const&;
  View rotationEffect(double degrees, UnitPoint anchor = UnitPoint::center()) &&;
  View blur(double radius) const&;
  View blur(double radius) &&;
  View blendMode(BlendMode mode) const&;
  View blendMode(BlendMode mode) &&;
  View mask(View mask) const&;
  View mask(View mask) &&;
  View brightness(double amount) const&;
  View brightness(double amount) &&;
  View saturation(double amount) const&;
  View saturation(double amount) &&;
  View grayscale(double amount) const&;
  View grayscale(double amount) &&;
  // The platform's glass effect in a shape (approximated by the renderer).
  View glassEffect(const View& shape, std::optional<Color> tint = std::nullopt,
                   bool interactive = false) const&;
  View glassEffect(const View& shape, std::optional<Color> tint = std::nullopt,
                   bool interactive = false) &&;
  View contentShape(const View& shape) const&;
  View contentShape(const View& shape) &&;
  View preferredColorScheme(std::optional<ColorScheme> scheme) const&;
  View preferredColorScheme(std::optional<ColorScheme> scheme) &&;
  View drawingGroup() const&;
  View drawingGroup() &&;
  View compositingGroup() const&;
  View compositingGroup() &&;

  // ---- shapes (on shape views) ----
  View fill(const ShapeStyle& style) const&;
  View fill(const ShapeStyle& style) &&;
  View stroke(const ShapeStyle& style, double lineWidth = 1,
              const std::string& lineCap = "butt") const&;
  View stroke(const ShapeStyle& style, double lineWidth = 1,
              const std::string& lineCap = "butt") &&;
  View strokeBorder(const ShapeStyle& style, double lineWidth = 1) const&;
  View strokeBorder(const ShapeStyle& style, double lineWidth = 1) &&;
  View trim(double from, double to) const&;
  View trim(double from, double to) &&;

  // ---- images ----
  View resizable() const&;
  View resizable() &&;
  View renderingMode(const std::string& mode) const&;
  View renderingMode(const std::string& mode) &&;  // "original" or "template"
  View symbolRenderingMode(const std::string& mode) const&;
  View symbolRenderingMode(const std::string& mode) &&;
  View imageScale(const std::string& scale) const&;
  View imageScale(const std::string& scale) &&;

  // ---- controls' styles (a name plus parameters; custom button styles build the label) ----
  View buttonStyle(const std::string& style) const&;
  View buttonStyle(const std::string& style) &&;
  // A custom press style: `make(label, isPressed)` draws the button (headless: not pressed).
  View buttonStyle(const std::string& name,
                   std::function<View(View label, bool pressed)> make) const&;
  View buttonStyle(const std::string& name, std::function<View(View label, bool pressed)> make) &&;
  View toggleStyle(const std::string& style) const&;
  View toggleStyle(const std::string& style) &&;
  View pickerStyle(const std::string& style) const&;
  View pickerStyle(const std::string& style) &&;  // "menu", "wheel", "segmented", "inline"
  View datePickerStyle(const std::string& style) const&;
  View datePickerStyle(const std::string& style) &&;  // "compact", "graphical", "wheel"
  View progressViewStyle(const std::string& style) const&;
  View progressViewStyle(const std::string& style) &&;  // "linear", "circular"
  View listStyle(const std::string& style) const&;
  View listStyle(const std::string& style) &&;
  View textFieldStyle(const std::string& style) const&;
  View textFieldStyle(const std::string& style) &&;
  View labelsHidden() const&;
  View labelsHidden() &&;
  View controlSize(const std::string& size) const&;
  View controlSize(const std::string& size) &&;
  View scrollIndicators(Visibility v) const&;
  View scrollIndicators(Visibility v) &&;
  View scrollContentBackground(Visibility v) const&;
  View scrollContentBackground(Visibility v) &&;
  View scrollDisabled(bool on = true) const&;
  View scrollDisabled(bool on = true) &&;
  View listRowBackground(View background) const&;
  View listRowBackground(View background) &&;
  View listRowInsets(double top, double leading, double bottom, double trailing) const&;
  View listRowInsets(double top, double leading, double bottom, double trailing) &&;
  View listRowSeparator(Visibility v) const&;
  View listRowSeparator(Visibility v) &&;
  View keyboardType(const std::string& type) const&;
  View keyboardType(const std::string& type) &&;
  View textContentType(const std::string& type) const&;
  View textContentType(const std::string& type) &&;
  View autocorrectionDisabled(bool on = true) const&;
  View autocorrectionDisabled(bool on = true) &&;
  View textInputAutocapitalization(const std::string& mode) const&;
  View textInputAutocapitalization(const std::string& mode) &&;
  View submitLabel(const std::string& label) const&;
  View submitLabel(const std::string& label) &&;
  // A search field above this view (under the navigation bar in a stack), bound to `text`.
  View searchable(Binding<std::string> text, const std::string& prompt = "Search") const&;
  View searchable(Binding<std::string> text, const std::string& prompt = "Search") &&;

  // ---- state and accessibility ----
  // Disables this view and everything inside it.
  View disabled(bool on = true) const&;
  View disabled(bool on = true) &&;
  View hidden(bool on = true) const&;
  View hidden(bool on = true) &&;
  View allowsHitTesting(bool on) const&;
  View allowsHitTesting(bool on) &&;
  View accessibilityLabel(const std::string& label) const&;
  View accessibilityLabel(const std::string& label) &&;
  View accessibilityHint(const std::string& hint) const&;
  View accessibilityHint(const std::string& hint) &&;
  View accessibilityValue(const std::string& value) const&;
  View accessibilityValue(const std::string& value) &&;
  View accessibilityHidden(bool on = true) const&;
  View accessibilityHidden(bool on = true) &&;
  // "combine", "ignore" or "contain".
  View accessibilityElement(const std::string& children = "ignore") const&;
  View accessibilityElement(const std::string& children = "ignore") &&;
  View accessibilityAddTraits(const std::string& traits) const&;
  View accessibilityAddTraits(const std::string& traits) &&;

  // ---- interaction ----
  View onTapGesture(std::function<void()> action, int count = 1) const;
  View onLongPressGesture(std::function<void()> action, double minimumDuration = 0.5) const;
  // Plays `feedback` whenever `trigger` changes (not on first appearance).
  // `intensity` (0...1) scales an impact; absent, the feedback plays at its own strength.
  View sensoryFeedback(HapticFeedback feedback, const Json& trigger,
                       std::optional<double> intensity = std::nullopt) const&;
  View sensoryFeedback(HapticFeedback feedback, const Json& trigger,
                       std::optional<double> intensity = std::nullopt) &&;
  View contextMenu(std::vector<View> items) const&;
  View contextMenu(std::vector<View> items) &&;
  View swipeActions(std::vector<View> buttons, Edge edge = Edge::trailing,
                    bool allowsFullSwipe = true) const&;
  View swipeActions(std::vector<View> buttons, Edge edge = Edge::trailing,
                    bool allowsFullSwipe = true) &&;
  // On a ForEach: the user deleted the rows at these offsets / moved them before `to`.
  View onDelete(std::function<void(const std::vector<int>& offsets)> action) const;
  View onMove(std::function<void(const std::vector<int>& from, int to)> action) const;
  View refreshable(std::function<void()> action) const;
  View onSubmit(std::function<void()> action) const;
  View focused(Binding<bool> isFocused) const&;
  View focused(Binding<bool> isFocused) &&;
  template <class T>
  View focused(Binding<std::optional<T>> focus, T value) const {
    Binding<bool> flag([focus, value] { return focus.get() == std::optional<T>(value); },
                       [focus, value](const bool& on) {
                         if (on)
                           focus.set(value);
                         else if (focus.get() == std::optional<T>(value))
                           focus.set(std::nullopt);
                       });
    return focused(flag);
  }
  // Reports the laid-out size (the renderer's, or a deterministic estimate headless).
  View onGeometryChange(std::function<void(Size)> action) const;
  // Watches a value of this view's geometry (size and safe-area insets): `action` gets it
  // first when the view appears and again whenever it changes.
  //   .onGeometryChange<double>([](const GeometryProxy& g) { return g.safeAreaInsets.top; },
  //                             [top](const double& inset) { top.set(inset); })
  template <class T>
  View onGeometryChange(std::function<T(const GeometryProxy&)> transform,
                        std::function<void(const T&)> action) const {
    Modifier m{"onGeometryChange", args::Flag{true}};
    m.compute = [transform](const Json& proxy) {
      return Json(transform(proxy.get<GeometryProxy>()));
    };
    m.actions["value"] = [action](const Json& v) { action(v.get<T>()); };
    return modifier(std::move(m));
  }
  // A drag in this view's own coordinates (drag_gesture.h).
  View gesture(const DragGesture& drag) const&;
  View gesture(const DragGesture& drag) &&;

  // ---- preferences (preference_key.h) ----
  // Reports `value` for `key` to the ancestors of this view.
  template <class T>
  View preference(const PreferenceKey<T>& key, const T& value) const {
    return modifier("preference", args::Preference{key.name, Json(value)});
  }
  // Runs `action` with the combined value of `key` reported inside this view whenever it
  // changes; the first time when it differs from the key's default value.
  template <class T>
  View onPreferenceChange(const PreferenceKey<T>& key, std::function<void(const T&)> action) const {
    Modifier m{"onPreferenceChange", args::PreferenceChange{key.name, Json(key.defaultValue)}};
    m.compute = [key](const Json& reports) {
      T value = key.defaultValue;
      for (const auto& next : reports) value = key.reduce(value, next.get<T>());
      return Json(value);
    };
    m.actions["change"] = [action](const Json& v) { action(v.get<T>()); };
    return modifier(std::move(m));
  }

  // ---- lifecycle ----
  View onAppear(std::function<void()> action) const;
  View onDisappear(std::function<void()> action) const;
  // Runs when `value` differs from the one of the previous evaluation; with `initial`, also
  // on the first.
  template <class T>
  View onChange(const T& value, std::function<void(const T& oldValue, const T& newValue)> action,
                bool initial = false) const {
    return onChangeJson(
        Json(value),
        [action](const Json& o, const Json& n) {
          action(o.is_null() ? n.get<T>() : o.get<T>(), n.get<T>());
        },
        initial);
  }
  View onChangeJson(const Json& value,
                    std::function<void(const Json& oldValue, const Json& newValue)> action,
                    bool initial = false) const;
  // Work started on appearance (and again whenever `key` changes), posted to the main run
  // loop; `cancelled()` turns true on disappearance or a key change.
  using TaskBody = std::function<void(const std::function<bool()>& cancelled)>;
  View task(TaskBody body) const { return task(Json(), std::move(body)); }
  View task(const Json& key, TaskBody body) const&;
  View task(const Json& key, TaskBody body) &&;
  // A repeating timer on the device clock while the view is on screen.
  View onTimer(double interval, std::function<void()> action) const;

  // ---- animation ----
  View animation(std::optional<Animation> animation, const Json& value) const&;
  View animation(std::optional<Animation> animation, const Json& value) &&;
  View transition(const Transition& transition) const&;
  View transition(const Transition& transition) &&;
  View contentTransition(const Transition& transition) const&;
  View contentTransition(const Transition& transition) &&;

  // ---- environment ----
  template <class T>
  View environment(const EnvironmentKey<T>& key, T value) const {
    Modifier m{"environment", args::Name{std::string(key.name)}};
    m.environment = [key, value](EnvironmentValues& e) { e.set(key, value); };
    return modifier(std::move(m));
  }
  template <class T>
  View environmentObject(T& object) const {
    Modifier m{"environmentObject", args::None{}};
    m.environment = [&object](EnvironmentValues& e) { e.setObject(object); };
    return modifier(std::move(m));
  }
  template <class T>
  View environmentObject(std::shared_ptr<T> object) const {
    Modifier m{"environmentObject", args::None{}};
    m.environment = [object](EnvironmentValues& e) { e.setObject(object); };
    return modifier(std::move(m));
  }

  // ---- navigation ----
  View navigationTitle(const std::string& title) const&;
  View navigationTitle(const std::string& title) &&;
  View navigationBarTitleDisplayMode(const std::string& mode) const&;
  View navigationBarTitleDisplayMode(const std::string& mode) &&;  // "inline", "large"
  View navigationBarHidden(bool on = true) const&;
  View navigationBarHidden(bool on = true) &&;
  View navigationBarBackButtonHidden(bool on = true) const&;
  View navigationBarBackButtonHidden(bool on = true) &&;
  // Items: ToolbarItem(...) views (toolbar_item placement recorded on each).
  View toolbar(std::vector<View> items) const&;
  View toolbar(std::vector<View> items) &&;
  View navigationDestination(Binding<bool> isPresented, std::function<View()> destination) const&;
  View navigationDestination(Binding<bool> isPresented, std::function<View()> destination) &&;
  // The destination of every value of type T pushed on the stack around this view (by a
  // NavigationLink with a value, or by appending to the stack's path).
  template <class T>
  View navigationDestination(std::function<View(const T&)> destination,
                             const std::string& typeName = typeid(T).name()) const {
    Modifier m{"navigationDestinationFor", args::Name{typeName}};
    m.destination = [destination](const NavigationPath::Element& e) -> std::optional<View> {
      if (const T* v = e.as<T>()) return destination(*v);
      return std::nullopt;
    };
    return modifier(std::move(m));
  }

  // ---- presentations (nodes while presented; dismissal writes back the binding) ----
  View sheet(Binding<bool> isPresented, std::function<View()> content,
             std::function<void()> onDismiss = nullptr) const&;
  View sheet(Binding<bool> isPresented, std::function<View()> content,
             std::function<void()> onDismiss = nullptr) &&;
  template <class T>
  View sheet(Binding<std::optional<T>> item, std::function<View(const T&)> content,
             std::function<void()> onDismiss = nullptr) const {
    auto value = item.get();
    Binding<bool> shown([item] { return item.get().has_value(); },
                        [item](const bool& on) {
                          if (!on) item.set(std::nullopt);
                        });
    return presentation(
        "Sheet", shown,
        value ? [content, value] { return content(*value); } : std::function<View()>(), onDismiss);
  }
  View fullScreenCover(Binding<bool> isPresented, std::function<View()> content,
                       std::function<void()> onDismiss = nullptr) const&;
  View fullScreenCover(Binding<bool> isPresented, std::function<View()> content,
                       std::function<void()> onDismiss = nullptr) &&;
  template <class T>
  View fullScreenCover(Binding<std::optional<T>> item, std::function<View(const T&)> content,
                       std::function<void()> onDismiss = nullptr) const {
    auto value = item.get();
    Binding<bool> shown([item] { return item.get().has_value(); },
                        [item](const bool& on) {
                          if (!on) item.set(std::nullopt);
                        });
    return presentation(
        "FullScreenCover", shown,
        value ? [content, value] { return content(*value); } : std::function<View()>(), onDismiss);
  }
  // Buttons and text fields in `actions`; any button closes the alert after its action.
  View alert(const std::string& title, Binding<bool> isPresented, std::vector<View> actions,
             std::optional<std::string> message = std::nullopt) const&;
  View alert(const std::string& title, Binding<bool> isPresented, std::vector<View> actions,
             std::optional<std::string> message = std::nullopt) &&;
  View confirmationDialog(const std::string& title, Binding<bool> isPresented,
                          std::vector<View> actions,
                          std::optional<std::string> message = std::nullopt,
                          Visibility titleVisibility = Visibility::automatic) const&;
  View confirmationDialog(const std::string& title, Binding<bool> isPresented,
                          std::vector<View> actions,
                          std::optional<std::string> message = std::nullopt,
                          Visibility titleVisibility = Visibility::automatic) &&;
  // The user picks where to save `contents`; `onCompletion` gets the saved path, or an error
  // text prefixed "error:" ("error:cancelled" when the user cancelled). Saved files land in the
  // device's Files folder under the chosen name, with the content type's extension.
  View fileExporter(Binding<bool> isPresented, const std::string& contents,
                    const std::string& contentType, const std::string& defaultFilename,
                    std::function<void(const std::string& result)> onCompletion) const&;
  View fileExporter(Binding<bool> isPresented, const std::string& contents,
                    const std::string& contentType, const std::string& defaultFilename,
                    std::function<void(const std::string& result)> onCompletion) &&;
  // The phone's share sheet for a file (what a ShareLink opens), the same sheet the exporter
  // shows: `title` heads it where given, else the file's name; an image is previewed.
  View shareSheet(Binding<bool> isPresented, const std::string& contents,
                  const std::string& contentType, const std::string& filename,
                  std::optional<std::string> title = std::nullopt) const&;
  View shareSheet(Binding<bool> isPresented, const std::string& contents,
                  const std::string& contentType, const std::string& filename,
                  std::optional<std::string> title = std::nullopt) &&;
  // On a presentation's content.
  View presentationDetents(std::vector<Detent> detents,
                           std::optional<Binding<Detent>> selection = std::nullopt) const&;
  View presentationDetents(std::vector<Detent> detents,
                           std::optional<Binding<Detent>> selection = std::nullopt) &&;
  View presentationDragIndicator(Visibility v) const&;
  View presentationDragIndicator(Visibility v) &&;
  View presentationBackground(const ShapeStyle& style) const&;
  View presentationBackground(const ShapeStyle& style) &&;
  View presentationCornerRadius(double radius) const&;
  View presentationCornerRadius(double radius) &&;
  View interactiveDismissDisabled(bool on = true) const&;
  View interactiveDismissDisabled(bool on = true) &&;

  View presentation(const std::string& kind, Binding<bool> isPresented,
                    std::function<View()> content, std::function<void()> onDismiss) const&;
  View presentation(const std::string& kind, Binding<bool> isPresented,
                    std::function<View()> content, std::function<void()> onDismiss) &&;

 private:
  ViewData& mut();
  std::shared_ptr<ViewData> data_;
};

using ButtonStyleMaker = std::function<View(View label, bool pressed)>;
namespace env {
// Set by View::buttonStyle(name, make); buttons inside draw themselves with it.
extern const EnvironmentKey<ButtonStyleMaker> customButtonStyle;
}  // namespace env

}  // namespace platform::ui
