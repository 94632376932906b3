/*
 * Records what a screen describes as View values: a fluent call adds a modifier, property, action
 * or content to the view's ViewData and returns the resulting view. The const& overloads copy the
 * View and hand over to the && overloads, which change the data through mut(); since mut() clones
 * data that is still shared, the original view stays as it was. Layout and style calls pack their
 * parameters into an argument struct and pair it with a declaration from the modifier table, and
 * the Modifier constructors tie the two together. Nothing is measured or drawn here.
 */
#include "platform/ui/view.h"

#include "platform/ui/modifier_table.h"

namespace platform::ui {

// Infinity has no JSON number, so it is recorded as a word: 12.5 stays 12.5, while an unbounded
// width becomes "infinity". lengthFromJson turns the words back into doubles.
Json lengthJson(double value) {
  if (std::isinf(value)) return value > 0 ? Json("infinity") : Json("-infinity");
  return value;
}

// Expects strings to be the two words lengthJson writes: "infinity" is the positive one and any
// other string reads as negative infinity. The fallback covers values that are neither number nor
// string, such as null.
double lengthFromJson(const Json& j, double fallback) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>() == "infinity" ? infinity : -infinity;
  return fallback;
}

// These enum names go into recorded data, so renaming one changes that data. The switches have no
// default label, which lets compilers warn when a new enumerator is left out; the return after
// each switch only serves values outside the enum's list.
std::string toString(ButtonRole r) {
  switch (r) {
    case ButtonRole::none:
      return "none";
    case ButtonRole::cancel:
      return "cancel";
    case ButtonRole::destructive:
      return "destructive";
  }
  return "none";
}

// A value outside the listed ones is recorded as "automatic".
std::string toString(Visibility v) {
  switch (v) {
    case Visibility::automatic:
      return "automatic";
    case Visibility::visible:
      return "visible";
    case Visibility::hidden:
      return "hidden";
  }
  return "automatic";
}

// Here the name for an unlisted value is "selection", so a new kind of feedback needs its own case
// to be told apart from it.
std::string toString(HapticFeedback h) {
  switch (h) {
    case HapticFeedback::success:
      return "success";
    case HapticFeedback::warning:
      return "warning";
    case HapticFeedback::error:
      return "error";
    case HapticFeedback::selection:
      return "selection";
    case HapticFeedback::impactLight:
      return "impactLight";
    case HapticFeedback::impactMedium:
      return "impactMedium";
    case HapticFeedback::impactHeavy:
      return "impactHeavy";
    case HapticFeedback::impactSoft:
      return "impactSoft";
    case HapticFeedback::impactRigid:
      return "impactRigid";
    case HapticFeedback::increase:
      return "increase";
    case HapticFeedback::decrease:
      return "decrease";
    case HapticFeedback::start:
      return "start";
    case HapticFeedback::stop:
      return "stop";
  }
  return "selection";
}

// The number is written only for the two kinds that use it. A detent of kind "large" is recorded
// as its kind alone, even if its value field holds something.
void to_json(Json& j, const Detent& d) {
  j = Json{{"kind", d.kind}};
  if (d.kind == "height" || d.kind == "fraction") j["value"] = d.value;
}

// Fills what to_json leaves out: a missing value reads as 0, and a missing kind as "large". A
// "fraction" of 0.5 comes back unchanged, whereas a number set on a kind without one is not kept
// across the round trip.
Detent detentFromJson(const Json& j) {
  return Detent{j.value("kind", "large"), j.value("value", 0.0)};
}

// Even an empty view gets its own ViewData, because mut() and the calls built on it dereference
// data_ without a null check.
View::View() : data_(std::make_shared<ViewData>()) {}

View::View(std::string kind, Props props, std::vector<View> children)
    : data_(std::make_shared<ViewData>()) {
  data_->kind = std::move(kind);
  data_->props = std::move(props);
  data_->children = std::move(children);
}

// Every change to a view must go through here. A count above 1 means another View still holds this
// data, so it is cloned first; with a count of 1 the change is made in place. The clone copies the
// ViewData's own members, so its children are View copies that detach in turn only when they are
// changed. Take the reference again after copying the view, since a write through an old one would
// show in both.
ViewData& View::mut() {
  if (data_.use_count() > 1) data_ = std::make_shared<ViewData>(*data_);
  return *data_;
}

// For arguments given as JSON: the declaration found by name decides how they are read. The name
// is stored from the declaration and not from n, whose characters may not outlive the call.
Modifier::Modifier(std::string_view n, Json a) {
  const ModifierDeclaration& declaration = modifierDeclaration(n);
  name = declaration.name;
  args = ModifierArguments::read(std::move(a), declaration);
}

// Looks up the declaration by name, then leaves the argument check to the constructor below.
Modifier::Modifier(std::string_view n, ModifierArguments a)
    : Modifier(modifierDeclaration(n), std::move(a)) {}

Modifier::Modifier(const ModifierDeclaration& declaration, ModifierArguments a)
    : name(declaration.name), args(std::move(a)) {
  // Types are compared by the address of their descriptor, so the arguments must have been made
  // from the very type object the declaration refers to. This stops, say, a Point from being
  // recorded under a modifier that takes a Number; the exception names the arguments that were
  // expected.
  if (args.type() != &declaration.type)
    throw WrongModifierArguments("modifier \"" + std::string(name) + "\" takes other arguments (" +
                                 std::string(declaration.arguments) + ")");
  // Binding comes after the check, so arguments of the wrong type are never bound to the
  // declaration.
  args.bind(declaration);
}

// The pattern for the overload pairs below. With b = a.padding(8), the copy raises the count on
// a's data to 2, the && overload's mut() clones it, and the padding lands in the clone: b has it
// and a does not. Further calls on the temporary find a count of 1 and append without cloning.
View View::modifier(Modifier m) const& { return View(*this).modifier(std::move(m)); }
View View::modifier(Modifier m) && {
  // Its constructor has already refused a name the table does not declare.
  mut().modifiers.push_back(std::move(m));
  // Inside the body *this is an lvalue, so a plain return would copy the View. The data would then
  // be shared with the dying temporary, and the next call in the chain would have to clone it.
  return std::move(*this);
}

namespace {
// Made where it is kept, not made and then moved there.
template <class Name, class Args>
void append(ModifierList& modifiers, const Name& name, Args&& args) {
  // The type of name selects the Modifier constructor: a string is looked up in the table, a
  // declaration is used directly. The modifier is built before the list is touched, so if the
  // constructor throws, the list keeps its contents.
  auto made = std::make_shared<const Modifier>(name, std::forward<Args>(args));
  // Makes room for four modifiers at the first one, so a typical short chain does not reallocate
  // the list on each step.
  if (modifiers.empty()) modifiers.reserve(4);
  modifiers.push_back(std::move(made));
}
}  // namespace

View View::modifier(std::string_view name, Json args) const& {
  return View(*this).modifier(name, std::move(args));
}
View View::modifier(std::string_view name, Json args) && {
  append(mut().modifiers, name, std::move(args));
  return std::move(*this);
}

View View::modifier(std::string_view name, ModifierArguments args) const& {
  return View(*this).modifier(name, std::move(args));
}
View View::modifier(std::string_view name, ModifierArguments args) && {
  append(mut().modifiers, name, std::move(args));
  return std::move(*this);
}

// Skips the lookup by name; the named calls below mostly come through here with declared<...>().
View View::modifier(const ModifierDeclaration& declaration, ModifierArguments args) const& {
  return View(*this).modifier(declaration, std::move(args));
}
View View::modifier(const ModifierDeclaration& declaration, ModifierArguments args) && {
  append(mut().modifiers, declaration, std::move(args));
  return std::move(*this);
}

View View::prop(std::string_view key, PropValue value) const& {
  return View(*this).prop(key, std::move(value));
}
View View::prop(std::string_view key, PropValue value) && {
  mut().props.set(key, std::move(value));
  return std::move(*this);
}

// Handlers are kept by name, so setting a second one under the same name replaces the first.
View View::action(const std::string& name, ActionHandler handler) const& {
  return View(*this).action(name, std::move(handler));
}
View View::action(const std::string& name, ActionHandler handler) && {
  mut().actions[name] = std::move(handler);
  return std::move(*this);
}

// Replaces the whole list of children and does not append to it. The other with... calls below
// likewise overwrite what was there.
View View::withChildren(std::vector<View> children) const& {
  return View(*this).withChildren(std::move(children));
}
View View::withChildren(std::vector<View> children) && {
  mut().children = std::move(children);
  return std::move(*this);
}

// The builder is only stored here, not run. Whatever it captures must stay valid for as long as a
// copy of this view may call it.
View View::withBuilder(std::function<View(Context&)> builder) const& {
  return View(*this).withBuilder(std::move(builder));
}
View View::withBuilder(std::function<View(Context&)> builder) && {
  mut().builder = std::move(builder);
  return std::move(*this);
}

View View::withDeferred(std::vector<View> views) const& {
  return View(*this).withDeferred(std::move(views));
}
View View::withDeferred(std::vector<View> views) && {
  mut().deferred = std::move(views);
  return std::move(*this);
}

View View::withComponent(std::shared_ptr<const ComponentBox> component) const& {
  return View(*this).withComponent(std::move(component));
}
View View::withComponent(std::shared_ptr<const ComponentBox> component) && {
  mut().component = std::move(component);
  return std::move(*this);
}

View View::withValue(std::any value) const& { return View(*this).withValue(std::move(value)); }
View View::withValue(std::any value) && {
  mut().value = std::move(value);
  return std::move(*this);
}

// ---- identity ----

View View::id(const Json& value) const& { return View(*this).id(value); }
View View::id(const Json& value) && {
  return std::move(*this).modifier(declared<"id">(), args::Value{value});
}

// Recorded as accessibilityIdentifier, which is a separate modifier from the one id() adds;
// setting one does not set the other.
View View::identifier(const std::string& name) const& { return View(*this).identifier(name); }
View View::identifier(const std::string& name) && {
  return std::move(*this).modifier(declared<"accessibilityIdentifier">(), args::Name{name});
}

// ---- layout ----

View View::padding(double length) const& { return View(*this).padding(length); }
// Shorthand for all edges: padding(8) records the same arguments as padding(Edge::all, 8), so
// readers of the modifier handle a single form.
View View::padding(double length) && { return std::move(*this).padding(Edge::all, length); }

View View::padding(Edge edges, double length) const& { return View(*this).padding(edges, length); }
View View::padding(Edge edges, double length) && {
  return std::move(*this).modifier(declared<"padding">(), args::EdgeLength{edges, length});
}

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const& {
  return View(*this).frame(std::move(width), std::move(height), alignment);
}
// Both frame overloads record a "frame" modifier with the same argument struct. This one sets only
// width, height and alignment, and leaves the minimum, ideal and maximum fields at their defaults.
View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) && {
  args::Frame a;
  a.width = width;
  a.height = height;
  a.alignment = alignment;
  return std::move(*this).modifier(declared<"frame">(), std::move(a));
}

View View::frame(const Frame& f) const& { return View(*this).frame(f); }
// The flexible form fills the minimum, ideal and maximum fields and leaves the fixed width and
// height unset. Calling both forms adds two frame modifiers, in call order, and does not merge
// them.
View View::frame(const Frame& f) && {
  args::Frame a;
  a.minWidth = f.minWidth;
  a.idealWidth = f.idealWidth;
  a.maxWidth = f.maxWidth;
  a.minHeight = f.minHeight;
  a.idealHeight = f.idealHeight;
  a.maxHeight = f.maxHeight;
  a.alignment = f.alignment;
  return std::move(*this).modifier(declared<"frame">(), std::move(a));
}

View View::fixedSize(bool horizontal, bool vertical) const& {
  return View(*this).fixedSize(horizontal, vertical);
}
View View::fixedSize(bool horizontal, bool vertical) && {
  return std::move(*this).modifier(declared<"fixedSize">(), args::Axes{horizontal, vertical});
}

// An empty optional is recorded as such and still adds a modifier, which differs from not calling
// lineLimit at all.
View View::lineLimit(std::optional<int> lines) const& {
  return View(*this).lineLimit(std::move(lines));
}
View View::lineLimit(std::optional<int> lines) && {
  return std::move(*this).modifier(declared<"lineLimit">(), args::LineLimit{lines});
}

View View::minimumScaleFactor(double factor) const& {
  return View(*this).minimumScaleFactor(factor);
}
View View::minimumScaleFactor(double factor) && {
  return std::move(*this).modifier(declared<"minimumScaleFactor">(), args::Number{factor});
}

View View::multilineTextAlignment(TextAlignment alignment) const& {
  return View(*this).multilineTextAlignment(alignment);
}
View View::multilineTextAlignment(TextAlignment alignment) && {
  return std::move(*this).modifier(declared<"multilineTextAlignment">(),
                                   args::Name{toString(alignment)});
}

View View::truncationMode(const std::string& mode) const& {
  return View(*this).truncationMode(mode);
}
View View::truncationMode(const std::string& mode) && {
  return std::move(*this).modifier(declared<"truncationMode">(), args::Name{mode});
}

View View::layoutPriority(double priority) const& { return View(*this).layoutPriority(priority); }
View View::layoutPriority(double priority) && {
  return std::move(*this).modifier(declared<"layoutPriority">(), args::Number{priority});
}

View View::zIndex(double z) const& { return View(*this).zIndex(z); }
View View::zIndex(double z) && {
  return std::move(*this).modifier(declared<"zIndex">(), args::Number{z});
}

View View::offset(double x, double y) const& { return View(*this).offset(x, y); }
View View::offset(double x, double y) && {
  return std::move(*this).modifier(declared<"offset">(), args::Point{x, y});
}

View View::position(double x, double y) const& { return View(*this).position(x, y); }
View View::position(double x, double y) && {
  return std::move(*this).modifier(declared<"position">(), args::Point{x, y});
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const& {
  return View(*this).aspectRatio(std::move(ratio), mode);
}
View View::aspectRatio(std::optional<double> ratio, ContentMode mode) && {
  return std::move(*this).modifier(declared<"aspectRatio">(), args::AspectRatio{ratio, mode});
}

View View::ignoresSafeArea(Edge edges) const& { return View(*this).ignoresSafeArea(edges); }
View View::ignoresSafeArea(Edge edges) && {
  return std::move(*this).modifier(declared<"ignoresSafeArea">(), args::Edges{edges});
}

View View::safeAreaInset(Edge edge, View content, std::optional<double> spacing,
                         Alignment alignment) const& {
  return View(*this).safeAreaInset(edge, std::move(content), std::move(spacing), alignment);
}
View View::safeAreaInset(Edge edge, View content, std::optional<double> spacing,
                         Alignment alignment) && {
  // A view cannot travel in the argument struct, so the modifier is built by hand, the view is put
  // into its content, and the finished modifier is appended. The overlay, mask and view background
  // calls work the same way.
  Modifier m{declared<"safeAreaInset">(), args::SafeAreaInset{edge, spacing, alignment}};
  m.content.push_back(std::move(content));
  return std::move(*this).modifier(std::move(m));
}

View View::safeAreaPadding(Edge edges, double length) const& {
  return View(*this).safeAreaPadding(edges, length);
}
View View::safeAreaPadding(Edge edges, double length) && {
  return std::move(*this).modifier(declared<"safeAreaPadding">(), args::EdgeLength{edges, length});
}

// ---- style ----

View View::font(const Font& f) const& { return View(*this).font(f); }
View View::font(const Font& f) && {
  return std::move(*this).modifier(declared<"font">(), ModifierArguments(f));
}
View View::fontWeight(Weight w) const& { return View(*this).fontWeight(w); }
View View::fontWeight(Weight w) && {
  return std::move(*this).modifier(declared<"fontWeight">(), args::Name{toString(w)});
}
View View::fontDesign(Design d) const& { return View(*this).fontDesign(d); }
View View::fontDesign(Design d) && {
  return std::move(*this).modifier(declared<"fontDesign">(), args::Name{toString(d)});
}
View View::bold(bool on) const& { return View(*this).bold(on); }
View View::bold(bool on) && {
  return std::move(*this).modifier(declared<"bold">(), args::Flag{on});
}
View View::italic(bool on) const& { return View(*this).italic(on); }
View View::italic(bool on) && {
  return std::move(*this).modifier(declared<"italic">(), args::Flag{on});
}
View View::monospacedDigit() const& { return View(*this).monospacedDigit(); }
View View::monospacedDigit() && {
  return std::move(*this).modifier(declared<"monospacedDigit">(), args::None{});
}

View View::underline(bool on, std::optional<Color> color) const& {
  return View(*this).underline(on, std::move(color));
}
View View::underline(bool on, std::optional<Color> color) && {
  return std::move(*this).modifier(declared<"underline">(), args::Underline{on, color});
}

View View::strikethrough(bool on) const& { return View(*this).strikethrough(on); }
View View::strikethrough(bool on) && {
  return std::move(*this).modifier(declared<"strikethrough">(), args::Flag{on});
}
View View::kerning(double k) const& { return View(*this).kerning(k); }
View View::kerning(double k) && {
  return std::move(*this).modifier(declared<"kerning">(), args::Number{k});
}
View View::textCase(std::optional<std::string> c) const& {
  return View(*this).textCase(std::move(c));
}
View View::textCase(std::optional<std::string> c) && {
  return std::move(*this).modifier(declared<"textCase">(), args::OptionalName{std::move(c)});
}

View View::foreground(const ShapeStyle& style) const& { return View(*this).foreground(style); }
// Passes the style's shared pointer and not its JSON, so views given the same style refer to one
// recorded form.
View View::foreground(const ShapeStyle& style) && {
  return std::move(*this).modifier(declared<"foregroundStyle">(), args::Style{style.shared()});
}

View View::tint(const Color& color) const& { return View(*this).tint(color); }
View View::tint(const Color& color) && {
  return std::move(*this).modifier(declared<"tint">(), args::Tint{color});
}

View View::background(const ShapeStyle& style) const& { return View(*this).background(style); }
// The three background overloads record one modifier with different parts filled in. This one has
// a style and no shape, the next has both, and the last has neither but carries a view in the
// modifier's content. A reader must tell them apart by which parts are present.
View View::background(const ShapeStyle& style) && {
  return std::move(*this).modifier(declared<"background">(),
                                   args::Background{style.json(), Json(), Alignment::center});
}

View View::background(const ShapeStyle& style, const View& shape) const& {
  return View(*this).background(style, shape);
}
// Only the shape's properties are recorded. Modifiers, children or actions set on the shape view
// are dropped, so a fill on it has no effect here; the colour has to come from style.
View View::background(const ShapeStyle& style, const View& shape) && {
  return std::move(*this).modifier(
      "background", args::Background{style.json(), shape.props().toJson(), Alignment::center});
}

View View::background(View content, Alignment alignment) const& {
  return View(*this).background(std::move(content), alignment);
}
View View::background(View content, Alignment alignment) && {
  // The two empty values stand for the absent style and shape. Here the alignment comes from the
  // caller, while the style forms fix it to center.
  Modifier m{declared<"background">(), args::Background{Json(), Json(), alignment}};
  m.content.push_back(std::move(content));
  return std::move(*this).modifier(std::move(m));
}

View View::overlay(View content, Alignment alignment) const& {
  return View(*this).overlay(std::move(content), alignment);
}
View View::overlay(View content, Alignment alignment) && {
  Modifier m{declared<"overlay">(), args::Aligned{alignment}};
  m.content.push_back(std::move(content));
  return std::move(*this).modifier(std::move(m));
}

View View::clipShape(const View& shape) const& { return View(*this).clipShape(shape); }
// As with a background shape, only the properties of the given view are kept; its modifiers do not
// take part in the clip.
View View::clipShape(const View& shape) && {
  return std::move(*this).modifier(declared<"clipShape">(), args::Shape{shape.props().toJson()});
}

View View::cornerRadius(double radius) const& { return View(*this).cornerRadius(radius); }
View View::cornerRadius(double radius) && {
  return std::move(*this).modifier(declared<"cornerRadius">(), args::Number{radius});
}

View View::shadow(const Color& color, double radius, double x, double y) const& {
  return View(*this).shadow(color, radius, x, y);
}
View View::shadow(const Color& color, double radius, double x, double y) && {
  return std::move(*this).modifier(declared<"shadow">(), args::Shadow{color, radius, x, y});
}

View View::opacity(double value) const& { return View(*this).opacity(value); }
View View::opacity(double value) && {
  return std::move(*this).modifier(declared<"opacity">(), args::Number{value});
}

View View::scaleEffect(double scale, UnitPoint anchor) const& {
  return View(*this).scaleEffect(scale, anchor);
}
// Uniform scaling is recorded as equal factors on both axes: scaleEffect(0.5, anchor) becomes x
// 0.5 and y 0.5, so there is one argument form to read.
View View::scaleEffect(double scale, UnitPoint anchor) && {
  return std::move(*this).scaleEffect(scale, scale, anchor);
}

View View::scaleEffect(double x, double y, UnitPoint anchor) const& {
  return View(*this).scaleEffect(x, y, anchor);
}
View View::scaleEffect(double x, double y, UnitPoint anchor) && {
  return std::move(*this).modifier(declared<"scaleEffect">(), args::Scale{x, y, anchor});
}

View View::rotationEffect(double degrees, UnitPoint anchor) const& {
  return View(*this).rotationEffect(degrees, anchor);
}
View View::rotationEffect(double degrees, UnitPoint anchor) && {
  return std::move(*this).modifier(declared<"rotationEffect">(), args::Rotation{degrees, anchor});
}

View View::blur(double radius) const& { return View(*this).blur(radius); }
View View::blur(double radius) && {
  return std::move(*this).modifier(declared<"blur">(), args::Number{radius});
}

View View::blendMode(BlendMode mode) const& { return View(*this).blendMode(mode); }
View View::blendMode(BlendMode mode) && {
  // Indexed by the enumerator's numeric value, so the order must follow BlendMode exactly: value 0
  // gives "normal" and 6 gives "destinationOut". A new mode needs its name at the matching
  // position, as an index of 7 would read past the end.
  static const char* names[] = {"normal",      "multiply",  "screen",        "overlay",
                                "plusLighter", "softLight", "destinationOut"};
  return std::move(*this).modifier(declared<"blendMode">(),
                                   args::Name{names[static_cast<int>(mode)]});
}

View View::mask(View mask) const& { return View(*this).mask(std::move(mask)); }
View View::mask(View mask) && {
  // The mask has no arguments of its own; the masking view in the content is everything the
  // modifier carries.
  Modifier m{declared<"mask">(), args::None{}};
  m.content.push_back(std::move(mask));
  return std::move(*this).modifier(std::move(m));
}

View View::brightness(double amount) const& { return View(*this).brightness(amount); }
View View::brightness(double amount) && {
  return std::move(*this).modifier(declared<"brightness">(), args::Number{amount});
}
View View::saturation(double amount) const& { return View(*this).saturation(amount); }
View View::saturation(double amount) && {
  return std::move(*this).modifier(declared<"saturation">(), args::Number{amount});
}
View View::grayscale(double amount) const& { return View(*this).grayscale(amount); }
View View::grayscale(double amount) && {
  return std::move(*this).modifier(declared<"grayscale">(), args::Number{amount});
}

View View::glassEffect(const View& shape, std::optional<Color> tint, bool interactive) const& {
  return View(*this).glassEffect(shape, std::move(tint), interactive);
}
// The shape is reduced to its properties here too. An absent tint is passed on as an empty
// optional, so it stays distinct from a chosen colour.
View View::glassEffect(const View& shape, std::optional<Color> tint, bool interactive) && {
  return std::move(*this).modifier(declared<"glassEffect">(),
                                   args::Glass{shape.props().toJson(), tint, interactive});
}

View View::contentShape(const View& shape) const& { return View(*this).contentShape(shape); }
View View::contentShape(const View& shape) && {
  return std::move(*this).modifier(declared<"contentShape">(), args::Shape{shape.props().toJson()});
}

View View::preferredColorScheme(std::optional<ColorScheme> scheme) const& {
  return View(*this).preferredColorScheme(std::move(scheme));
}
View View::preferredColorScheme(std::optional<ColorScheme> scheme) && {
  // The scheme is recorded by name for readers of the tree; without one, the modifier is still
  // added, with an empty name.
  Modifier m{declared<"preferredColorScheme">(),
             args::OptionalName{scheme ? std::optional(toString(*scheme)) : std::nullopt}};
  // Besides the recorded name, a chosen scheme also sets the environment's colour scheme when this
  // function is applied. The lambda keeps the scheme by value because it outlives this call. With
  // no scheme there is no function, so the environment value is left alone.
  if (scheme) m.environment = [s = *scheme](EnvironmentValues& e) { e.set(env::colorScheme, s); };
  return std::move(*this).modifier(std::move(m));
}

View View::drawingGroup() const& { return View(*this).drawingGroup(); }
View View::drawingGroup() && {
  return std::move(*this).modifier(declared<"drawingGroup">(), args::None{});
}
View View::compositingGroup() const& { return View(*this).compositingGroup(); }
View View::compositingGroup() && {
  return std::move(*this).modifier(declared<"compositingGroup">(), args::None{});
}

// ---- shapes ----

View View::fill(const ShapeStyle& style) const& { return View(*this).fill(style); }
// Takes the same argument struct as foreground but records it as "fill", so the two stay separate
// modifiers when both are set on a view.
View View::fill(const ShapeStyle& style) && {
  return std::move(*this).modifier(declared<"fill">(), args::Style{style.shared()});
}

View View::stroke(const ShapeStyle& style, double lineWidth, const std::string& lineCap) const& {
  return View(*this).stroke(style, lineWidth, lineCap);
}
View View::stroke(const ShapeStyle& style, double lineWidth, const std::string& lineCap) && {
  return std::move(*this).modifier(declared<"stroke">(),
                                   args::Stroke{style.json(), lineWidth, lineCap});
}

View View::strokeBorder(const ShapeStyle& style, double lineWidth) const& {
  return View(*this).strokeBorder(style, lineWidth);
}
// Shares its arguments with stroke. The line cap is left empty because this call offers no choice
// of one, whereas stroke always records the cap it was given.
View View::strokeBorder(const ShapeStyle& style, double lineWidth) && {
  return std::move(*this).modifier(declared<"strokeBorder">(),
                                   args::Stroke{style.json(), lineWidth, std::nullopt});
}

View View::trim(double from, double to) const& { return View(*this).trim(from, to); }
// Both ends are recorded as given, without ordering or clamping them here.
View View::trim(double from, double to) && {
  return std::move(*this).modifier(declared<"trim">(), args::Trim{from, to});
}

// ---- images ----

View View::resizable() const& { return View(*this).resizable(); }
View View::resizable() && {
  return std::move(*this).modifier(declared<"resizable">(), args::None{});
}
View View::renderingMode(const std::string& mode) const& { return View(*this).renderingMode(mode); }
// This mode and the symbol mode and image scale below are free strings that are not checked here,
// so a misspelt name is recorded as it stands.
View View::renderingMode(const std::string& mode) && {
  return std::move(*this).modifier(declared<"renderingMode">(), args::Name{mode});
}
View View::symbolRenderingMode(const std::string& mode) const& {
  return View(*this).symbolRenderingMode(mode);
}
View View::symbolRenderingMode(const std::string& mode) && {
  return std::move(*this).modifier(declared<"symbolRenderingMode">(), args::Name{mode});
}
View View::imageScale(const std::string& scale) const& { return View(*this).imageScale(scale); }
View View::imageScale(const std::string& scale) && {
  return std::move(*this).modifier(declared<"imageScale">(), args::Name{scale});
}

}  // namespace platform::ui
