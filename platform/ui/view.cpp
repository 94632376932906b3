#include "platform/ui/view.h"

#include "platform/ui/modifier_table.h"

namespace platform::ui {

Json lengthJson(double value) {
  if (std::isinf(value)) return value > 0 ? Json("infinity") : Json("-infinity");
  return value;
}

double lengthFromJson(const Json& j, double fallback) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>() == "infinity" ? infinity : -infinity;
  return fallback;
}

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

void to_json(Json& j, const Detent& d) {
  j = Json{{"kind", d.kind}};
  if (d.kind == "height" || d.kind == "fraction") j["value"] = d.value;
}

Detent detentFromJson(const Json& j) {
  return Detent{j.value("kind", "large"), j.value("value", 0.0)};
}

View::View() : data_(std::make_shared<ViewData>()) {}

View::View(std::string kind, Props props, std::vector<View> children)
    : data_(std::make_shared<ViewData>()) {
  data_->kind = std::move(kind);
  data_->props = std::move(props);
  data_->children = std::move(children);
}

ViewData& View::mut() {
  if (data_.use_count() > 1) data_ = std::make_shared<ViewData>(*data_);
  return *data_;
}

Modifier::Modifier(std::string n, Json a)
    : name(std::move(n)), args(ModifierArguments::read(std::move(a), modifierDeclaration(name))) {}

Modifier::Modifier(std::string n, ModifierArguments a) : name(std::move(n)), args(std::move(a)) {
  const ModifierDeclaration& declaration = modifierDeclaration(name);
  if (args.type() != &declaration.type)
    throw WrongModifierArguments("modifier \"" + name + "\" takes other arguments (" +
                                 std::string(declaration.arguments) + ")");
  args.bind(declaration);
}

View View::modifier(Modifier m) const {
  // Its constructor has already refused a name the table does not declare.
  View v = *this;
  v.mut().modifiers.push_back(std::move(m));
  return v;
}

View View::modifier(std::string name, Json args) const {
  return modifier(Modifier{std::move(name), std::move(args)});
}

View View::modifier(std::string name, ModifierArguments args) const {
  return modifier(Modifier{std::move(name), std::move(args)});
}

View View::prop(std::string_view key, PropValue value) const {
  View v = *this;
  v.mut().props.set(key, std::move(value));
  return v;
}

View View::action(const std::string& name, ActionHandler handler) const {
  View v = *this;
  v.mut().actions[name] = std::move(handler);
  return v;
}

View View::withChildren(std::vector<View> children) const {
  View v = *this;
  v.mut().children = std::move(children);
  return v;
}

View View::withBuilder(std::function<View(Context&)> builder) const {
  View v = *this;
  v.mut().builder = std::move(builder);
  return v;
}

View View::withDeferred(std::vector<View> views) const {
  View v = *this;
  v.mut().deferred = std::move(views);
  return v;
}

View View::withComponent(std::shared_ptr<const ComponentBox> component) const {
  View v = *this;
  v.mut().component = std::move(component);
  return v;
}

View View::withValue(std::any value) const {
  View v = *this;
  v.mut().value = std::move(value);
  return v;
}

// ---- identity ----

View View::id(const Json& value) const { return modifier("id", args::Value{value}); }

View View::identifier(const std::string& name) const {
  return modifier("accessibilityIdentifier", args::Name{name});
}

// ---- layout ----

View View::padding(double length) const { return padding(Edge::all, length); }

View View::padding(Edge edges, double length) const {
  return modifier("padding", args::EdgeLength{edges, length});
}

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const {
  args::Frame a;
  a.width = width;
  a.height = height;
  a.alignment = alignment;
  return modifier("frame", std::move(a));
}

View View::frame(const Frame& f) const {
  args::Frame a;
  a.minWidth = f.minWidth;
  a.idealWidth = f.idealWidth;
  a.maxWidth = f.maxWidth;
  a.minHeight = f.minHeight;
  a.idealHeight = f.idealHeight;
  a.maxHeight = f.maxHeight;
  a.alignment = f.alignment;
  return modifier("frame", std::move(a));
}

View View::fixedSize(bool horizontal, bool vertical) const {
  return modifier("fixedSize", args::Axes{horizontal, vertical});
}

View View::lineLimit(std::optional<int> lines) const {
  return modifier("lineLimit", args::LineLimit{lines});
}

View View::minimumScaleFactor(double factor) const {
  return modifier("minimumScaleFactor", args::Number{factor});
}

View View::multilineTextAlignment(TextAlignment alignment) const {
  return modifier("multilineTextAlignment", args::Name{toString(alignment)});
}

View View::truncationMode(const std::string& mode) const {
  return modifier("truncationMode", args::Name{mode});
}

View View::layoutPriority(double priority) const {
  return modifier("layoutPriority", args::Number{priority});
}

View View::zIndex(double z) const { return modifier("zIndex", args::Number{z}); }

View View::offset(double x, double y) const { return modifier("offset", args::Point{x, y}); }

View View::position(double x, double y) const { return modifier("position", args::Point{x, y}); }

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return modifier("aspectRatio", args::AspectRatio{ratio, mode});
}

View View::ignoresSafeArea(Edge edges) const {
  return modifier("ignoresSafeArea", args::Edges{edges});
}

View View::safeAreaInset(Edge edge, View content, std::optional<double> spacing,
                         Alignment alignment) const {
  Modifier m{"safeAreaInset", args::SafeAreaInset{edge, spacing, alignment}};
  m.content.push_back(std::move(content));
  return modifier(std::move(m));
}

View View::safeAreaPadding(Edge edges, double length) const {
  return modifier("safeAreaPadding", args::EdgeLength{edges, length});
}

// ---- style ----

View View::font(const Font& f) const { return modifier("font", ModifierArguments(f)); }
View View::fontWeight(Weight w) const { return modifier("fontWeight", args::Name{toString(w)}); }
View View::fontDesign(Design d) const { return modifier("fontDesign", args::Name{toString(d)}); }
View View::bold(bool on) const { return modifier("bold", args::Flag{on}); }
View View::italic(bool on) const { return modifier("italic", args::Flag{on}); }
View View::monospacedDigit() const { return modifier("monospacedDigit", args::None{}); }

View View::underline(bool on, std::optional<Color> color) const {
  return modifier("underline", args::Underline{on, color});
}

View View::strikethrough(bool on) const { return modifier("strikethrough", args::Flag{on}); }
View View::kerning(double k) const { return modifier("kerning", args::Number{k}); }
View View::textCase(std::optional<std::string> c) const {
  return modifier("textCase", args::OptionalName{std::move(c)});
}

View View::foreground(const ShapeStyle& style) const {
  return modifier("foregroundStyle", args::Style{style.shared()});
}

View View::tint(const Color& color) const { return modifier("tint", args::Tint{color}); }

View View::background(const ShapeStyle& style) const {
  return modifier("background", args::Background{style.json(), Json(), Alignment::center});
}

View View::background(const ShapeStyle& style, const View& shape) const {
  return modifier("background",
                  args::Background{style.json(), shape.props().toJson(), Alignment::center});
}

View View::background(View content, Alignment alignment) const {
  Modifier m{"background", args::Background{Json(), Json(), alignment}};
  m.content.push_back(std::move(content));
  return modifier(std::move(m));
}

View View::overlay(View content, Alignment alignment) const {
  Modifier m{"overlay", args::Aligned{alignment}};
  m.content.push_back(std::move(content));
  return modifier(std::move(m));
}

View View::clipShape(const View& shape) const {
  return modifier("clipShape", args::Shape{shape.props().toJson()});
}

View View::cornerRadius(double radius) const {
  return modifier("cornerRadius", args::Number{radius});
}

View View::shadow(const Color& color, double radius, double x, double y) const {
  return modifier("shadow", args::Shadow{color, radius, x, y});
}

View View::opacity(double value) const { return modifier("opacity", args::Number{value}); }

View View::scaleEffect(double scale, UnitPoint anchor) const {
  return scaleEffect(scale, scale, anchor);
}

View View::scaleEffect(double x, double y, UnitPoint anchor) const {
  return modifier("scaleEffect", args::Scale{x, y, anchor});
}

View View::rotationEffect(double degrees, UnitPoint anchor) const {
  return modifier("rotationEffect", args::Rotation{degrees, anchor});
}

View View::blur(double radius) const { return modifier("blur", args::Number{radius}); }

View View::blendMode(BlendMode mode) const {
  static const char* names[] = {"normal",      "multiply",  "screen",        "overlay",
                                "plusLighter", "softLight", "destinationOut"};
  return modifier("blendMode", args::Name{names[static_cast<int>(mode)]});
}

View View::mask(View mask) const {
  Modifier m{"mask", args::None{}};
  m.content.push_back(std::move(mask));
  return modifier(std::move(m));
}

View View::brightness(double amount) const { return modifier("brightness", args::Number{amount}); }
View View::saturation(double amount) const { return modifier("saturation", args::Number{amount}); }
View View::grayscale(double amount) const { return modifier("grayscale", args::Number{amount}); }

View View::glassEffect(const View& shape, std::optional<Color> tint, bool interactive) const {
  return modifier("glassEffect", args::Glass{shape.props().toJson(), tint, interactive});
}

View View::contentShape(const View& shape) const {
  return modifier("contentShape", args::Shape{shape.props().toJson()});
}

View View::preferredColorScheme(std::optional<ColorScheme> scheme) const {
  Modifier m{"preferredColorScheme",
             args::OptionalName{scheme ? std::optional(toString(*scheme)) : std::nullopt}};
  if (scheme) m.environment = [s = *scheme](EnvironmentValues& e) { e.set(env::colorScheme, s); };
  return modifier(std::move(m));
}

View View::drawingGroup() const { return modifier("drawingGroup", args::None{}); }
View View::compositingGroup() const { return modifier("compositingGroup", args::None{}); }

// ---- shapes ----

View View::fill(const ShapeStyle& style) const {
  return modifier("fill", args::Style{style.shared()});
}

View View::stroke(const ShapeStyle& style, double lineWidth, const std::string& lineCap) const {
  return modifier("stroke", args::Stroke{style.json(), lineWidth, lineCap});
}

View View::strokeBorder(const ShapeStyle& style, double lineWidth) const {
  return modifier("strokeBorder", args::Stroke{style.json(), lineWidth, std::nullopt});
}

View View::trim(double from, double to) const { return modifier("trim", args::Trim{from, to}); }

// ---- images ----

View View::resizable() const { return modifier("resizable", args::None{}); }
View View::renderingMode(const std::string& mode) const {
  return modifier("renderingMode", args::Name{mode});
}
View View::symbolRenderingMode(const std::string& mode) const {
  return modifier("symbolRenderingMode", args::Name{mode});
}
View View::imageScale(const std::string& scale) const {
  return modifier("imageScale", args::Name{scale});
}

}  // namespace platform::ui
