// Control styles, state, accessibility, interaction, lifecycle and animation modifiers.
#include "platform/ui/modifier_table.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace env {
// Null is the value where no buttonStyle applies. The named overload writes an empty maker too, so
// both cases mean that there is no custom maker to call.
const EnvironmentKey<ButtonStyleMaker> customButtonStyle{"customButtonStyle", nullptr};
}

namespace {
// Shared last step of the style modifiers that carry only a name. The modifier's name is run-time
// text here, while the other modifiers give theirs to declared as a template argument.
View styled(View v, const char* name, const std::string& style) {
  return std::move(v).modifier(name, args::Name{style});
}
}  // namespace

// The paired overloads in this file work alike: the const& one copies the view and calls the &&
// one on that temporary, which passes it on by move. The caller's view stays as it was, and a
// chain of && calls hands one view along.
View View::buttonStyle(const std::string& style) const& { return View(*this).buttonStyle(style); }
View View::buttonStyle(const std::string& style) && {
  Modifier m{declared<"buttonStyle">(), args::ButtonStyle{style, false}};
  // A maker already in these values would otherwise stay beside the new name, so a named style
  // clears it. With a custom style outside and a named one inside, the inner write leaves an empty
  // maker.
  m.environment = [](EnvironmentValues& e) { e.set(env::customButtonStyle, ButtonStyleMaker()); };
  return std::move(*this).modifier(std::move(m));
}

View View::buttonStyle(const std::string& name,
                       std::function<View(View label, bool pressed)> make) const& {
  return View(*this).buttonStyle(name, std::move(make));
}
View View::buttonStyle(const std::string& name,
                       std::function<View(View label, bool pressed)> make) && {
  Modifier m{declared<"buttonStyle">(), args::ButtonStyle{name, true}};
  // The lambda outlives this call, so it holds its own copy of make. It copies make again into the
  // values and does not move it out, so it can be run more than once.
  m.environment = [make](EnvironmentValues& e) {
    e.set(env::customButtonStyle, ButtonStyleMaker(make));
  };
  return std::move(*this).modifier(std::move(m));
}

View View::toggleStyle(const std::string& s) const& { return View(*this).toggleStyle(s); }
View View::toggleStyle(const std::string& s) && {
  return styled(std::move(*this), "toggleStyle", s);
}
View View::pickerStyle(const std::string& s) const& { return View(*this).pickerStyle(s); }
View View::pickerStyle(const std::string& s) && {
  return styled(std::move(*this), "pickerStyle", s);
}
View View::datePickerStyle(const std::string& s) const& { return View(*this).datePickerStyle(s); }
View View::datePickerStyle(const std::string& s) && {
  return styled(std::move(*this), "datePickerStyle", s);
}
View View::progressViewStyle(const std::string& s) const& {
  return View(*this).progressViewStyle(s);
}
View View::progressViewStyle(const std::string& s) && {
  return styled(std::move(*this), "progressViewStyle", s);
}
View View::listStyle(const std::string& s) const& { return View(*this).listStyle(s); }
View View::listStyle(const std::string& s) && { return styled(std::move(*this), "listStyle", s); }
View View::textFieldStyle(const std::string& s) const& { return View(*this).textFieldStyle(s); }
View View::textFieldStyle(const std::string& s) && {
  return styled(std::move(*this), "textFieldStyle", s);
}
View View::labelsHidden() const& { return View(*this).labelsHidden(); }
View View::labelsHidden() && {
  return std::move(*this).modifier(declared<"labelsHidden">(), args::None{});
}
View View::controlSize(const std::string& size) const& { return View(*this).controlSize(size); }
View View::controlSize(const std::string& size) && {
  return std::move(*this).modifier(declared<"controlSize">(), args::Name{size});
}
View View::scrollIndicators(Visibility v) const& { return View(*this).scrollIndicators(v); }
View View::scrollIndicators(Visibility v) && {
  // Visibility is stored as its text, in the same Name argument that the string modifiers use.
  return std::move(*this).modifier(declared<"scrollIndicators">(), args::Name{toString(v)});
}
View View::scrollContentBackground(Visibility v) const& {
  return View(*this).scrollContentBackground(v);
}
View View::scrollContentBackground(Visibility v) && {
  return std::move(*this).modifier(declared<"scrollContentBackground">(), args::Name{toString(v)});
}
View View::scrollDisabled(bool on) const& { return View(*this).scrollDisabled(on); }
View View::scrollDisabled(bool on) && {
  return std::move(*this).modifier(declared<"scrollDisabled">(), args::Flag{on});
}

View View::listRowBackground(View background) const& {
  return View(*this).listRowBackground(std::move(background));
}
View View::listRowBackground(View background) && {
  Modifier m{declared<"listRowBackground">(), args::None{}};
  m.content.push_back(std::move(background));
  return std::move(*this).modifier(std::move(m));
}

View View::listRowInsets(double top, double leading, double bottom, double trailing) const& {
  return View(*this).listRowInsets(top, leading, bottom, trailing);
}
View View::listRowInsets(double top, double leading, double bottom, double trailing) && {
  // The order is top, leading, bottom, trailing: listRowInsets(4, 16, 8, 12) puts 16 on the
  // leading side and 12 on the trailing side. All four are doubles, so swapped arguments still
  // compile.
  return std::move(*this).modifier(declared<"listRowInsets">(),
                                   ModifierArguments(EdgeInsets{top, leading, bottom, trailing}));
}
View View::listRowSeparator(Visibility v) const& { return View(*this).listRowSeparator(v); }
View View::listRowSeparator(Visibility v) && {
  return std::move(*this).modifier(declared<"listRowSeparator">(), args::Name{toString(v)});
}
View View::keyboardType(const std::string& t) const& { return View(*this).keyboardType(t); }
View View::keyboardType(const std::string& t) && {
  return std::move(*this).modifier(declared<"keyboardType">(), args::Name{t});
}
View View::textContentType(const std::string& t) const& { return View(*this).textContentType(t); }
View View::textContentType(const std::string& t) && {
  return std::move(*this).modifier(declared<"textContentType">(), args::Name{t});
}
View View::autocorrectionDisabled(bool on) const& { return View(*this).autocorrectionDisabled(on); }
View View::autocorrectionDisabled(bool on) && {
  return std::move(*this).modifier(declared<"autocorrectionDisabled">(), args::Flag{on});
}
View View::textInputAutocapitalization(const std::string& mode) const& {
  return View(*this).textInputAutocapitalization(mode);
}
View View::textInputAutocapitalization(const std::string& mode) && {
  return std::move(*this).modifier(declared<"textInputAutocapitalization">(), args::Name{mode});
}
View View::submitLabel(const std::string& label) const& { return View(*this).submitLabel(label); }
View View::submitLabel(const std::string& label) && {
  return std::move(*this).modifier(declared<"submitLabel">(), args::Name{label});
}

View View::searchable(Binding<std::string> text, const std::string& prompt) const& {
  return View(*this).searchable(std::move(text), prompt);
}
View View::searchable(Binding<std::string> text, const std::string& prompt) && {
  // The binding is read while the modifier is built, so the arguments and the field below hold a
  // snapshot of the text. Typing goes the other way, through the field's text action into the
  // binding.
  Modifier m{declared<"searchable">(), args::Search{prompt, text.get()}};
  m.content.push_back(View("SearchField", Json{{"prompt", prompt}, {"text", text.get()}})
                          .action("text", [text](const Json& v) {
                            // A payload that is not a string is dropped and the binding keeps its
                            // value; get would throw on it.
                            if (v.is_string()) text.set(v.get<std::string>());
                          }));
  return std::move(*this).modifier(std::move(m));
}

// ---- state and accessibility ----

View View::disabled(bool on) const& { return View(*this).disabled(on); }
// The flag is recorded even when it is false, so disabled(false) still adds a modifier and does
// not simply return the view as it was. The other on/off modifiers here do the same.
View View::disabled(bool on) && {
  return std::move(*this).modifier(declared<"disabled">(), args::Flag{on});
}
View View::hidden(bool on) const& { return View(*this).hidden(on); }
View View::hidden(bool on) && {
  return std::move(*this).modifier(declared<"hidden">(), args::Flag{on});
}
View View::allowsHitTesting(bool on) const& { return View(*this).allowsHitTesting(on); }
View View::allowsHitTesting(bool on) && {
  return std::move(*this).modifier(declared<"allowsHitTesting">(), args::Flag{on});
}
View View::accessibilityLabel(const std::string& label) const& {
  return View(*this).accessibilityLabel(label);
}
View View::accessibilityLabel(const std::string& label) && {
  return std::move(*this).modifier(declared<"accessibilityLabel">(), args::Name{label});
}
View View::accessibilityHint(const std::string& hint) const& {
  return View(*this).accessibilityHint(hint);
}
View View::accessibilityHint(const std::string& hint) && {
  return std::move(*this).modifier(declared<"accessibilityHint">(), args::Name{hint});
}
View View::accessibilityValue(const std::string& value) const& {
  return View(*this).accessibilityValue(value);
}
View View::accessibilityValue(const std::string& value) && {
  return std::move(*this).modifier(declared<"accessibilityValue">(), args::Name{value});
}
View View::accessibilityHidden(bool on) const& { return View(*this).accessibilityHidden(on); }
View View::accessibilityHidden(bool on) && {
  return std::move(*this).modifier(declared<"accessibilityHidden">(), args::Flag{on});
}
View View::accessibilityElement(const std::string& children) const& {
  return View(*this).accessibilityElement(children);
}
View View::accessibilityElement(const std::string& children) && {
  return std::move(*this).modifier(declared<"accessibilityElement">(), args::Name{children});
}
View View::accessibilityAddTraits(const std::string& traits) const& {
  return View(*this).accessibilityAddTraits(traits);
}
View View::accessibilityAddTraits(const std::string& traits) && {
  return std::move(*this).modifier(declared<"accessibilityAddTraits">(), args::Name{traits});
}

// ---- interaction ----

View View::onTapGesture(std::function<void()> action, int count) const {
  // The count goes out as a property and is not checked when the action arrives. With a count of 2
  // the callback still runs once for each tap action sent, so the sender has to do the counting.
  return prop("tapCount", count).action("tap", [action](const Json&) { action(); });
}

View View::onLongPressGesture(std::function<void()> action, double minimumDuration) const {
  return prop("longPressDuration", minimumDuration).action("longPress", [action](const Json&) {
    action();
  });
}

View View::sensoryFeedback(HapticFeedback feedback, const Json& trigger,
                           std::optional<double> intensity) const& {
  return View(*this).sensoryFeedback(feedback, trigger, intensity);
}
View View::sensoryFeedback(HapticFeedback feedback, const Json& trigger,
                           std::optional<double> intensity) && {
  return std::move(*this).modifier(declared<"sensoryFeedback">(),
                                   args::Feedback{toString(feedback), trigger, intensity});
}

View View::contextMenu(std::vector<View> items) const& {
  return View(*this).contextMenu(std::move(items));
}
View View::contextMenu(std::vector<View> items) && {
  Modifier m{declared<"contextMenu">(), args::None{}};
  m.content = std::move(items);
  return std::move(*this).modifier(std::move(m));
}

View View::swipeActions(std::vector<View> buttons, Edge edge, bool allowsFullSwipe) const& {
  return View(*this).swipeActions(std::move(buttons), edge, allowsFullSwipe);
}
View View::swipeActions(std::vector<View> buttons, Edge edge, bool allowsFullSwipe) && {
  // One modifier holds one edge, so a row with buttons on both edges needs two calls.
  Modifier m{declared<"swipeActions">(), args::SwipeActions{edge, allowsFullSwipe}};
  m.content = std::move(buttons);
  return std::move(*this).modifier(std::move(m));
}

View View::onDelete(std::function<void(const std::vector<int>& offsets)> action) const {
  return prop("deletable", true).action("delete", [action](const Json& v) {
    // The event may name one row or several: 3 becomes {3} and [1, 4] becomes {1, 4}.
    action(v.is_array() ? v.get<std::vector<int>>() : std::vector<int>{v.get<int>()});
  });
}

View View::onMove(std::function<void(const std::vector<int>& from, int to)> action) const {
  return prop("movable", true).action("move", [action](const Json& v) {
    // As in onDelete, from is a number or an array: {"from": 2, "to": 5} calls the action with {2}
    // and 5. Both keys must be present, since at throws when one is missing.
    const Json& from = v.at("from");
    action(from.is_array() ? from.get<std::vector<int>>() : std::vector<int>{from.get<int>()},
           v.at("to").get<int>());
  });
}

View View::refreshable(std::function<void()> action) const {
  return prop("refreshable", true).action("refresh", [action](const Json&) { action(); });
}

View View::onSubmit(std::function<void()> action) const {
  // Unlike a tap, the handler sits on a modifier of its own and not among the view's own actions.
  Modifier m{declared<"onSubmit">(), args::None{}};
  m.actions["submit"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::focused(Binding<bool> isFocused) const& {
  return View(*this).focused(std::move(isFocused));
}
View View::focused(Binding<bool> isFocused) && {
  // The property is a snapshot of the binding and the action is the way back. A boolean payload is
  // stored as it is, so false clears the focus; any other payload, such as null, counts as gaining
  // it.
  return std::move(*this)
      .prop("focused", isFocused.get())
      .action("focus",
              [isFocused](const Json& v) { isFocused.set(v.is_boolean() ? v.get<bool>() : true); });
}

View View::onGeometryChange(std::function<void(Size)> action) const {
  Modifier m{declared<"onGeometryChange">(), args::Flag{false}};
  m.actions["size"] = [action](const Json& v) {
    // A missing side reads as 0: {"width": 320} gives a size of 320 by 0. The payload has to be an
    // object, because value throws on anything else.
    action(Size{v.value("width", 0.0), v.value("height", 0.0)});
  };
  return modifier(std::move(m));
}

View View::gesture(const DragGesture& drag) const& { return View(*this).gesture(drag); }
View View::gesture(const DragGesture& drag) && {
  Modifier m{declared<"gesture">(), args::Drag{"drag", drag.minimumDistance, "local"}};
  // A drag shorter than the minimum distance is no drag: neither callback hears of it.
  auto recognised = [minimum = drag.minimumDistance](const Json& v, DragValue& out) {
    // A missing coordinate counts as 0, so {"x": 12} is the point (12, 0).
    auto point = [](const Json& p) { return Point{p.value("x", 0.0), p.value("y", 0.0)}; };
    // contains is asked first because v is const, and [] on a const Json must not be given an
    // absent key.
    out.location = point(v.contains("location") ? v["location"] : v);  // or a bare {x, y}
    // Without a start point the drag is taken to begin at its current location, so the two points
    // are equal and there is no distance between them.
    out.startLocation = v.contains("startLocation") ? point(v["startLocation"]) : out.location;
    const Size t = out.translation();
    // The straight-line length counts, whatever the direction, and reaching the limit is enough: a
    // translation of -6 by 8 has length 10 and passes a minimum of 10.
    return std::hypot(t.width, t.height) >= minimum;
  };
  for (auto [name, callback] :
       {std::pair{"dragChanged", drag.changed}, std::pair{"dragEnded", drag.ended}}) {
    // A callback that was not set gets no entry in the actions.
    if (!callback) continue;
    // The list of pairs ends with the loop and recognised ends with this call, so the action keeps
    // its own copies of both.
    m.actions[name] = [recognised, callback = callback](const Json& v) {
      DragValue value;
      if (recognised(v, value)) callback(value);
    };
  }
  return std::move(*this).modifier(std::move(m));
}

// ---- lifecycle ----

View View::onAppear(std::function<void()> action) const {
  Modifier m{declared<"onAppear">(), args::None{}};
  // onAppear, onDisappear, onChange and onTimer share the action key run; the modifier's declared
  // name tells them apart.
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::onDisappear(std::function<void()> action) const {
  Modifier m{declared<"onDisappear">(), args::None{}};
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::onChangeJson(const Json& value,
                        std::function<void(const Json& oldValue, const Json& newValue)> action,
                        bool initial) const {
  Modifier m{declared<"onChange">(), args::Change{value, initial}};
  // Nothing is compared here: value and initial are recorded in the arguments, and the event
  // brings both sides of the change. It must hold old and new, since at throws when a key is
  // missing.
  m.actions["run"] = [action](const Json& v) { action(v.at("old"), v.at("new")); };
  return modifier(std::move(m));
}

View View::task(const Json& key, TaskBody body) const& {
  return View(*this).task(key, std::move(body));
}
View View::task(const Json& key, TaskBody body) && {
  Modifier m{declared<"task">(), args::Value{key}};
  // The body has its own member on the modifier and is not one of the actions, so it has no event
  // name as the callbacks above do. The key travels as the argument.
  m.task = std::move(body);
  return std::move(*this).modifier(std::move(m));
}

View View::onTimer(double interval, std::function<void()> action) const {
  // The interval is only recorded; this call starts no clock.
  Modifier m{declared<"onTimer">(), args::Number{interval}};
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

// ---- animation ----

View View::animation(std::optional<Animation> animation, const Json& value) const& {
  return View(*this).animation(std::move(animation), value);
}
View View::animation(std::optional<Animation> animation, const Json& value) && {
  // An absent animation is written as a null Json with value still beside it, so it can be told
  // apart from a view that has no animation modifier.
  return std::move(*this).modifier(declared<"animation">(),
                                   args::Animated{animation ? animation->json() : Json(), value});
}

View View::transition(const Transition& t) const& { return View(*this).transition(t); }
View View::transition(const Transition& t) && {
  // The transition is turned into Json at once, so later changes to t do not reach the modifier.
  // contentTransition does the same under its own name.
  return std::move(*this).modifier(declared<"transition">(), args::Value{t.json()});
}

View View::contentTransition(const Transition& t) const& {
  return View(*this).contentTransition(t);
}
View View::contentTransition(const Transition& t) && {
  return std::move(*this).modifier(declared<"contentTransition">(), args::Value{t.json()});
}

}  // namespace platform::ui
