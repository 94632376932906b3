// Control styles, state, accessibility, interaction, lifecycle and animation modifiers.
#include "platform/ui/view.h"

namespace platform::ui {

namespace env {
const EnvironmentKey<ButtonStyleMaker> customButtonStyle{"customButtonStyle", nullptr};
}

namespace {
View styled(const View& v, const char* name, const std::string& style) {
  return v.modifier(name, args::Name{style});
}
}  // namespace

View View::buttonStyle(const std::string& style) const {
  Modifier m{"buttonStyle", args::ButtonStyle{style, false}};
  m.environment = [](EnvironmentValues& e) { e.set(env::customButtonStyle, ButtonStyleMaker()); };
  return modifier(std::move(m));
}

View View::buttonStyle(const std::string& name,
                       std::function<View(View label, bool pressed)> make) const {
  Modifier m{"buttonStyle", args::ButtonStyle{name, true}};
  m.environment = [make](EnvironmentValues& e) {
    e.set(env::customButtonStyle, ButtonStyleMaker(make));
  };
  return modifier(std::move(m));
}

View View::toggleStyle(const std::string& s) const { return styled(*this, "toggleStyle", s); }
View View::pickerStyle(const std::string& s) const { return styled(*this, "pickerStyle", s); }
View View::datePickerStyle(const std::string& s) const {
  return styled(*this, "datePickerStyle", s);
}
View View::progressViewStyle(const std::string& s) const {
  return styled(*this, "progressViewStyle", s);
}
View View::listStyle(const std::string& s) const { return styled(*this, "listStyle", s); }
View View::textFieldStyle(const std::string& s) const { return styled(*this, "textFieldStyle", s); }
View View::labelsHidden() const { return modifier("labelsHidden", args::None{}); }
View View::controlSize(const std::string& size) const {
  return modifier("controlSize", args::Name{size});
}
View View::scrollIndicators(Visibility v) const {
  return modifier("scrollIndicators", args::Name{toString(v)});
}
View View::scrollContentBackground(Visibility v) const {
  return modifier("scrollContentBackground", args::Name{toString(v)});
}
View View::scrollDisabled(bool on) const { return modifier("scrollDisabled", args::Flag{on}); }

View View::listRowBackground(View background) const {
  Modifier m{"listRowBackground", args::None{}};
  m.content.push_back(std::move(background));
  return modifier(std::move(m));
}

View View::listRowInsets(double top, double leading, double bottom, double trailing) const {
  return modifier("listRowInsets", ModifierArguments(EdgeInsets{top, leading, bottom, trailing}));
}
View View::listRowSeparator(Visibility v) const {
  return modifier("listRowSeparator", args::Name{toString(v)});
}
View View::keyboardType(const std::string& t) const {
  return modifier("keyboardType", args::Name{t});
}
View View::textContentType(const std::string& t) const {
  return modifier("textContentType", args::Name{t});
}
View View::autocorrectionDisabled(bool on) const {
  return modifier("autocorrectionDisabled", args::Flag{on});
}
View View::textInputAutocapitalization(const std::string& mode) const {
  return modifier("textInputAutocapitalization", args::Name{mode});
}
View View::submitLabel(const std::string& label) const {
  return modifier("submitLabel", args::Name{label});
}

View View::searchable(Binding<std::string> text, const std::string& prompt) const {
  Modifier m{"searchable", args::Search{prompt, text.get()}};
  m.content.push_back(View("SearchField", Json{{"prompt", prompt}, {"text", text.get()}})
                          .action("text", [text](const Json& v) {
                            if (v.is_string()) text.set(v.get<std::string>());
                          }));
  return modifier(std::move(m));
}

// ---- state and accessibility ----

View View::disabled(bool on) const { return modifier("disabled", args::Flag{on}); }
View View::hidden(bool on) const { return modifier("hidden", args::Flag{on}); }
View View::allowsHitTesting(bool on) const { return modifier("allowsHitTesting", args::Flag{on}); }
View View::accessibilityLabel(const std::string& label) const {
  return modifier("accessibilityLabel", args::Name{label});
}
View View::accessibilityHint(const std::string& hint) const {
  return modifier("accessibilityHint", args::Name{hint});
}
View View::accessibilityValue(const std::string& value) const {
  return modifier("accessibilityValue", args::Name{value});
}
View View::accessibilityHidden(bool on) const {
  return modifier("accessibilityHidden", args::Flag{on});
}
View View::accessibilityElement(const std::string& children) const {
  return modifier("accessibilityElement", args::Name{children});
}
View View::accessibilityAddTraits(const std::string& traits) const {
  return modifier("accessibilityAddTraits", args::Name{traits});
}

// ---- interaction ----

View View::onTapGesture(std::function<void()> action, int count) const {
  return prop("tapCount", count).action("tap", [action](const Json&) { action(); });
}

View View::onLongPressGesture(std::function<void()> action, double minimumDuration) const {
  return prop("longPressDuration", minimumDuration).action("longPress", [action](const Json&) {
    action();
  });
}

View View::sensoryFeedback(HapticFeedback feedback, const Json& trigger) const {
  return modifier("sensoryFeedback", args::Feedback{toString(feedback), trigger});
}

View View::contextMenu(std::vector<View> items) const {
  Modifier m{"contextMenu", args::None{}};
  m.content = std::move(items);
  return modifier(std::move(m));
}

View View::swipeActions(std::vector<View> buttons, Edge edge, bool allowsFullSwipe) const {
  Modifier m{"swipeActions", args::SwipeActions{edge, allowsFullSwipe}};
  m.content = std::move(buttons);
  return modifier(std::move(m));
}

View View::onDelete(std::function<void(const std::vector<int>& offsets)> action) const {
  return prop("deletable", true).action("delete", [action](const Json& v) {
    action(v.is_array() ? v.get<std::vector<int>>() : std::vector<int>{v.get<int>()});
  });
}

View View::onMove(std::function<void(const std::vector<int>& from, int to)> action) const {
  return prop("movable", true).action("move", [action](const Json& v) {
    const Json& from = v.at("from");
    action(from.is_array() ? from.get<std::vector<int>>() : std::vector<int>{from.get<int>()},
           v.at("to").get<int>());
  });
}

View View::refreshable(std::function<void()> action) const {
  return prop("refreshable", true).action("refresh", [action](const Json&) { action(); });
}

View View::onSubmit(std::function<void()> action) const {
  Modifier m{"onSubmit", args::None{}};
  m.actions["submit"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::focused(Binding<bool> isFocused) const {
  return prop("focused", isFocused.get()).action("focus", [isFocused](const Json& v) {
    isFocused.set(v.is_boolean() ? v.get<bool>() : true);
  });
}

View View::onGeometryChange(std::function<void(Size)> action) const {
  Modifier m{"onGeometryChange", args::Flag{false}};
  m.actions["size"] = [action](const Json& v) {
    action(Size{v.value("width", 0.0), v.value("height", 0.0)});
  };
  return modifier(std::move(m));
}

View View::gesture(const DragGesture& drag) const {
  Modifier m{"gesture", args::Drag{"drag", drag.minimumDistance, "local"}};
  // A drag shorter than the minimum distance is no drag: neither callback hears of it.
  auto recognised = [minimum = drag.minimumDistance](const Json& v, DragValue& out) {
    auto point = [](const Json& p) { return Point{p.value("x", 0.0), p.value("y", 0.0)}; };
    out.location = point(v.contains("location") ? v["location"] : v);  // or a bare {x, y}
    out.startLocation = v.contains("startLocation") ? point(v["startLocation"]) : out.location;
    const Size t = out.translation();
    return std::hypot(t.width, t.height) >= minimum;
  };
  for (auto [name, callback] :
       {std::pair{"dragChanged", drag.changed}, std::pair{"dragEnded", drag.ended}}) {
    if (!callback) continue;
    m.actions[name] = [recognised, callback = callback](const Json& v) {
      DragValue value;
      if (recognised(v, value)) callback(value);
    };
  }
  return modifier(std::move(m));
}

// ---- lifecycle ----

View View::onAppear(std::function<void()> action) const {
  Modifier m{"onAppear", args::None{}};
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::onDisappear(std::function<void()> action) const {
  Modifier m{"onDisappear", args::None{}};
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

View View::onChangeJson(const Json& value,
                        std::function<void(const Json& oldValue, const Json& newValue)> action,
                        bool initial) const {
  Modifier m{"onChange", args::Change{value, initial}};
  m.actions["run"] = [action](const Json& v) { action(v.at("old"), v.at("new")); };
  return modifier(std::move(m));
}

View View::task(const Json& key, TaskBody body) const {
  Modifier m{"task", args::Value{key}};
  m.task = std::move(body);
  return modifier(std::move(m));
}

View View::onTimer(double interval, std::function<void()> action) const {
  Modifier m{"onTimer", args::Number{interval}};
  m.actions["run"] = [action](const Json&) { action(); };
  return modifier(std::move(m));
}

// ---- animation ----

View View::animation(std::optional<Animation> animation, const Json& value) const {
  return modifier("animation", args::Animated{animation ? animation->json() : Json(), value});
}

View View::transition(const Transition& t) const {
  return modifier("transition", args::Value{t.json()});
}

View View::contentTransition(const Transition& t) const {
  return modifier("contentTransition", args::Value{t.json()});
}

}  // namespace platform::ui
