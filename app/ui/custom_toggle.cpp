/*
 * Stacks the switch, the explanation and an optional warning, tinting switch and link with the
 * current theme colour.
 */
#include "app/ui/custom_toggle.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

View CustomToggle::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();

  // The link is a run of the same text, so it wraps along with the description.
  View explanation = learnMoreURL ? Text({TextRun::plain(description + " "),
                                          TextRun::linked("Learn more", *learnMoreURL, theme)})
                                  : Text(description);
  std::vector<View> rows{
      Toggle(title, isOn).disabled(isDisabled).tint(theme).identifier("customToggle.switch"),
      explanation.font(Font::caption())
          .foreground(Color::secondary())
          .padding(Edge::vertical, 4)
          .fixedSize(false, true)
          .padding(Edge::trailing, 80),
  };
  // A message on an enabled switch is not shown; both conditions must hold.
  if (isDisabled && errorMessage)
    rows.push_back(Text(*errorMessage).font(Font::caption()).foreground(Color::red()));
  return VStack(std::move(rows), HorizontalAlignment::leading, 0);
}

}  // namespace murvi
