/*
 * Builds the three picker rows of the profile form from one shared row function. Each body works
 * out its title, an emptiness test and a closure for its summary, then hands them to
 * `selectorRow`, which places a button above a single status view. The rows keep no state: they
 * draw the values copied into them, and a press runs `buttonAction`. Drawing needs the
 * ThemeManager in the environment.
 */
#include "app/editor/blocked_profile_selectors.h"

#include "app/editor/profile_form_texts.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The shape the three rows share: the button, then one status line under it.
View selectorRow(Context& ctx, const std::string& title, const std::string& identifier,
                 const std::function<void()>& action, bool disabled,
                 const std::optional<std::string>& disabledText, bool isEmpty,
                 const std::string& emptyText, const std::function<View()>& summary) {
  // The title takes the theme colour even while the row is disabled.
  Color theme = ctx.environment<ThemeManager>().themeColor();
  View status = EmptyView();
  // The reason for being disabled wins over the emptiness text, which wins over the summary. A row
  // disabled without a reason falls through and still shows what is chosen.
  if (disabled && disabledText) {
    status =
        Text(*disabledText).font(Font::caption()).foreground(Color::red()).padding(Edge::top, 4);
  } else if (isEmpty) {
    status = Text(emptyText).foreground(Color::gray());
  } else {
    // The summary closure runs only on this branch, during the call itself, so an enabled row with
    // nothing chosen never builds one.
    status = summary();
  }
  return VStack({Button(HStack({Text(title).foreground(theme), Spacer(),
                                SystemImage("chevron.right").foreground(Color::gray())})
                            .frame(Frame{.maxWidth = infinity})
                            .contentShape(Rectangle()),
                        [action] {
                          // Calling an empty std::function throws, so a row given no action
                          // ignores the press.
                          if (action) action();
                        })
                     .disabled(disabled)
                     .identifier(identifier),
                 status.identifier(identifier + ".status")},
                HorizontalAlignment::leading, 4);
}

}  // namespace

View BlockedProfileAppSelector::body(Context& ctx) const {
  // Zero means that categories, apps and web domains are all empty; a selection of web domains
  // alone still gets a summary.
  auto count = selectionItemCount(selection);
  // Locals shadow the members because a lambda cannot capture a member by its plain name.
  auto selection = this->selection;
  bool allowMode = this->allowMode;
  return selectorRow(
      ctx, allowMode ? "Select Apps to Allow" : "Select Apps to Restrict", "appSelector",
      buttonAction, disabled, disabledText, count == 0, "No apps selected", [selection, allowMode] {
        std::vector<View> lines{Text(selectionItemCountText(selection) + " selected")
                                    .font(Font::footnote())
                                    .foreground(Color::gray())};
        // The notice about expansion depends on categories alone, so allowing single apps does not
        // show it.
        if (allowMode && !selection.categoryTokens.empty()) {
          lines.push_back(
              Text("Selected categories expand to individual apps. Apple's 50 app limit applies.")
                  .font(Font::caption())
                  .foreground(Color::orange())
                  .padding(Edge::top, 4));
        }
        return VStack(std::move(lines), HorizontalAlignment::leading, 4).padding(Edge::top, 4);
      });
}

View BlockedProfileDomainSelector::body(Context& ctx) const {
  auto n = domains.size();
  return selectorRow(
      ctx, allowMode ? "Select Domains to Allow" : "Select Domains to Restrict", "domainSelector",
      buttonAction, disabled, disabledText, n == 0, "No domains selected", [n] {
        // Only a count of one takes the singular: 1 gives "1 domain selected", 3 gives "3 domains
        // selected".
        return Text(std::to_string(n) + (n == 1 ? " domain" : " domains") + " selected")
            .font(Font::footnote())
            .foreground(Color::gray())
            .padding(Edge::top, 4);
      });
}

View BlockedProfileScheduleSelector::body(Context& ctx) const {
  // The text is made up front, even when no day is set and the row shows "No Schedule Set"
  // instead.
  auto summary = schedule.summaryText();
  return selectorRow(
      ctx, "Set schedule", "scheduleSelector", buttonAction, disabled, disabledText,
      schedule.days.empty(), "No Schedule Set", [summary] {
        return Text(summary).font(Font::footnote()).foreground(Color::gray()).padding(Edge::top, 4);
      });
}

}  // namespace murvi
