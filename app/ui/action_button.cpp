/*
 * Builds a label, wraps it in a button and then styles it for the system at hand. The label is a
 * spinner while loading, otherwise the optional symbol and the title. Loading or disabled blocks
 * the tap twice, in the handler and through the view's disabled state.
 */
#include "app/ui/action_button.h"

#include "app/ui/glass_availability.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The prominent glass style where the system has it; the button's own capsule elsewhere.
View glassProminentIfAvailable(const View& button, const Color& backgroundColor, bool isLoading,
                               bool isDisabled, const Context& ctx) {
  if (ctx.env(env::glassEffectsAvailable))
    return button.frame(std::nullopt, 50).buttonStyle("glassProminent").tint(backgroundColor);
  // The dimming to 0.6 is applied on this branch only; the glass branch sets no opacity.
  return button.background(backgroundColor)
      .opacity(isLoading || isDisabled ? 0.6 : 1.0)
      .clipShape(Capsule(true))
      .shadow(Color::black().opacity(0.1), 5, 0, 2)
      .padding(Edge::horizontal, 20);
}

}  // namespace

View ActionButton::body(Context& ctx) const {
  const bool blocked = isLoading || isDisabled;
  std::vector<View> content;
  if (isLoading) {
    content.push_back(
        ProgressView().progressViewStyle("circular").tint(Color::white()).scaleEffect(0.8));
  } else {
    if (iconName)
      content.push_back(SystemImage(*iconName)
                            .font(Font::headline())
                            .foreground(iconColor.value_or(Color::white())));
    content.push_back(Text(title).font(Font::headline()).foreground(Color::white()));
  }
  View label = HStack(std::move(content), VerticalAlignment::center, 8)
                   .frame(Frame{.maxWidth = infinity})
                   .frame(std::nullopt, 40);

  // The action is copied so that the handler does not depend on this struct still existing at the
  // tap. An empty action does nothing.
  auto run = action;
  View button = Button(label, [run, blocked] {
    if (!blocked && run) run();
  });
  return glassProminentIfAvailable(button, backgroundColor.value_or(Color::indigo()), isLoading,
                                   isDisabled, ctx)
      .disabled(blocked);
}

}  // namespace murvi
