/*
 * Lays out the pause sheet around a single duration state: the adjustment row changes it, the
 * large text shows it, and the button reports it and closes the sheet.
 */
#include "app/unlock/pause_duration_view.h"

#include <cmath>

#include "app/ui/action_button.h"
#include "app/ui/content_sized_sheet_scroll_view.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/timer_duration_view.h"

namespace murvi {

using namespace platform::ui;

View PauseDurationView::body(Context& ctx) const {
  auto& themeManager = ctx.environment<ThemeManager>();
  auto dismiss = ctx.dismiss();
  // durationMinutes only gives the starting value; from then on the state holds the choice.
  auto duration = ctx.state<double>("durationMinutes", durationMinutes);
  Color themeColor = themeManager.themeColor();

  // Only an absent description brings in the default sentence; an empty one is shown as it is.
  View header =
      VStack({Text(title).font(Font::title2()).fontWeight(Weight::bold),
              Text(description.value_or("Select how long you want to allow access when pausing " +
                                        profileName + "."))
                  .font(Font::callout())
                  .foreground(Color::secondary())},
             HorizontalAlignment::leading, 12)
          .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
          .padding(Edge::top, 16);
  // A long duration stays on one line and shrinks instead, down to half of 56 points, which is 28.
  View display =
      VStack({Text(TimerDurationView::formattedDuration(duration.get()))
                  .font(Font::system(56, Weight::bold, Design::rounded))
                  .lineLimit(1)
                  .minimumScaleFactor(0.5)
                  .contentTransition(Transition::numericText(false))
                  .animation(Animation::spring(0.3, 0.8, 0), Json(duration.get()))
                  .identifier("durationText"),
              Text("access duration").font(Font::subheadline()).foreground(Color::secondary())},
             HorizontalAlignment::center, 8)
          .frame(Frame{.maxWidth = infinity})
          .padding(Edge::vertical, 16);
  // A copy for the tap handler, which runs after body has returned and so should not reach back
  // into this view.
  auto report = onDurationSelected;
  View action = ActionButton{.title = actionTitle,
                             .backgroundColor = themeColor,
                             .iconName = "checkmark.circle.fill",
                             .action =
                                 [report, duration, dismiss] {
                                   // The fraction is cut off, not rounded: 17.9 is reported as 17.
                                   // Without a callback the sheet still closes.
                                   if (report)
                                     report(static_cast<std::int64_t>(std::trunc(duration.get())));
                                   dismiss();
                                 }}
                    .view()
                    .identifier("pauseAction");
  auto row = durationAdjustmentRow(duration, minMinutes, maxMinutes, smallIncrement, snapPoints,
                                   snapThreshold, "5m", "1h", themeColor);
  return ContentSizedSheetScrollView{
      [=] {
        return VStack({header, display, row, action}, HorizontalAlignment::center, 32).padding(24);
      }}
      .view();
}

}  // namespace murvi
