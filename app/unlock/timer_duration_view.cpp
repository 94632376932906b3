/*
 * Lets the user pick a session length and whether the stop button is disabled, then reports both
 * as one record. One duration state, held as a double, is shared by the large display, the slider
 * and the plus and minus buttons, so a change through one shows in the others. The buttons move by
 * the given increment and stop at the limits; the slider snaps to a nearby preferred value when it
 * is released. The action button truncates the duration to whole minutes, reports it and
 * dismisses.
 */
#include "app/unlock/timer_duration_view.h"

#include <cmath>

#include "app/ui/action_button.h"
#include "app/ui/content_sized_sheet_scroll_view.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

Animation buttonSpring() { return Animation::spring(0.3, 0.7, 0); }

// Builds either step button. A button at its limit is disabled, turns grey and shrinks slightly;
// the action runs inside the animation, so the change it makes to the duration is animated.
View stepButton(const std::string& symbol, bool enabled, const Color& themeColor,
                const Binding<double>& duration, std::function<void()> action,
                const std::string& identifier) {
  return Button(SystemImage(symbol)
                    .font(Font::system(32))
                    .foreground(enabled ? themeColor : Color::gray()),
                [action] { withAnimation(buttonSpring(), action); })
      .disabled(!enabled)
      .scaleEffect(enabled ? 1.0 : 0.9)
      .sensoryFeedback(HapticFeedback::impactSoft, Json(duration.get()), 0.5)
      .identifier(identifier);
}

}  // namespace

// Drops fractions, then leaves out whichever part is zero: 45 gives "45m", 120 gives "2h" and 135
// gives "2h 15m".
std::string TimerDurationView::formattedDuration(double minutes) {
  auto m = static_cast<long long>(std::trunc(minutes));
  if (m < 60) return std::to_string(m) + "m";
  if (m % 60 == 0) return std::to_string(m / 60) + "h";
  return std::to_string(m / 60) + "h " + std::to_string(m % 60) + "m";
}

// Finds the closest point and returns it only if it lies within the threshold, which is inclusive.
// With points 90 and 120 and a threshold of 10, 100 snaps to 90, while 105 is 15 away from both
// and gives nullopt. The points need not be sorted.
std::optional<double> TimerDurationView::snapToNearestPoint(double minutes,
                                                            const std::vector<double>& points,
                                                            double threshold) {
  if (points.empty()) return std::nullopt;
  double nearest = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    // The strict comparison keeps the earlier point when two are equally near.
    if (std::abs(points[i] - minutes) < std::abs(nearest - minutes)) nearest = points[i];
  }
  if (std::abs(nearest - minutes) <= threshold) return nearest;
  return std::nullopt;
}

// Lays out minus, slider and plus around one binding. The labels are plain text passed in by the
// caller and are not derived from the limits, so they must be changed along with them.
View durationAdjustmentRow(Binding<double> duration, double minimum, double maximum,
                           double increment, std::vector<double> snapPoints, double snapThreshold,
                           const std::string& minimumLabel, const std::string& maximumLabel,
                           const Color& themeColor) {
  // This snapshot decides whether the buttons are enabled for this pass; their actions read the
  // binding again, so a press works from the current value.
  double value = duration.get();
  View minus = stepButton(
      "minus.circle.fill", value > minimum, themeColor, duration,
      [duration, minimum, increment] {
        // Stops at the limit instead of stepping past it: with a minimum of 15 and a step of 5, 18
        // goes to 15, not 13.
        duration.set(std::max(minimum, duration.get() - increment));
      },
      "durationMinus");
  View plus = stepButton(
      "plus.circle.fill", value < maximum, themeColor, duration,
      [duration, maximum, increment] {
        duration.set(std::min(maximum, duration.get() + increment));
      },
      "durationPlus");
  View slider = VStack(
      {Slider(duration, minimum, maximum, 5,
              [duration, snapPoints, snapThreshold](bool editing) {
                // Snapping waits until the drag ends; doing it during the drag would pull the
                // value away from the finger near each point.
                if (editing) return;
                if (auto point = TimerDurationView::snapToNearestPoint(duration.get(), snapPoints,
                                                                       snapThreshold)) {
                  // When no point is near enough, the released value stays as it is. The point is
                  // copied into the lambda because `point` belongs to this if statement.
                  withAnimation(buttonSpring(), [duration, p = *point] { duration.set(p); });
                }
              })
           .tint(themeColor)
           .sensoryFeedback(HapticFeedback::selection, Json(value))
           .identifier("durationSlider"),
       HStack({Text(minimumLabel).font(Font::caption2()).foreground(Color::secondary()), Spacer(),
               Text(maximumLabel).font(Font::caption2()).foreground(Color::secondary())})},
      HorizontalAlignment::center, 8);
  return VStack({HStack({minus, slider, plus}, VerticalAlignment::center, 16)},
                HorizontalAlignment::center, 16);
}

View TimerDurationView::body(Context& ctx) const {
  auto& themeManager = ctx.environment<ThemeManager>();
  auto dismiss = ctx.dismiss();
  // The fields only seed these two states. Later edits live in state, and the action below reads
  // them from there.
  auto duration = ctx.state<double>("durationMinutes", durationMinutes);
  auto hideStop = ctx.state<bool>("hideStopButton", hideStopButton);
  Color themeColor = themeManager.themeColor();

  View header = VStack({Text("Timer Settings").font(Font::title2()).fontWeight(Weight::bold),
                        Text("Select how long you want " + profileName + " to last.")
                            .font(Font::callout())
                            .foreground(Color::secondary())},
                       HorizontalAlignment::leading, 12)
                    .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                    .padding(Edge::top, 16);
  View display = VStack({Text(formattedDuration(duration.get()))
                             .font(Font::system(56, Weight::bold, Design::rounded))
                             .lineLimit(1)
                             .minimumScaleFactor(0.5)
                             .contentTransition(Transition::numericText(false))
                             .animation(Animation::spring(0.3, 0.8, 0), Json(duration.get()))
                             .identifier("durationText")},
                        HorizontalAlignment::center, 8)
                     .frame(Frame{.maxWidth = infinity})
                     .padding(Edge::vertical, 16);
  // Bound straight to the state, so on means the stop button will be hidden in the reported
  // record.
  View toggle =
      Toggle(VStack({Text("Disable Stop Button").font(Font::body()).fontWeight(Weight::medium),
                     Text("Prevent early stopping during timer sessions")
                         .font(Font::caption())
                         .foreground(Color::secondary())
                         .fixedSize(false, true)},
                    HorizontalAlignment::leading, 2),
             hideStop)
          .tint(themeColor)
          .identifier("hideStopButton");
  auto report = onDurationSelected;
  View action = ActionButton{.title = actionTitle,
                             .backgroundColor = themeColor,
                             .iconName = "checkmark.circle.fill",
                             .action =
                                 [report, duration, hideStop, dismiss] {
                                   // Read at the press, so the record carries the latest values.
                                   // Truncation matches formattedDuration, so the minutes reported
                                   // are the ones displayed.
                                   StrategyTimerData data{
                                       .durationInMinutes =
                                           static_cast<std::int64_t>(std::trunc(duration.get())),
                                       .hideStopButton = hideStop.get()};
                                   // An empty callback is allowed and the sheet still closes;
                                   // otherwise the report is made before the dismissal.
                                   if (report) report(data);
                                   dismiss();
                                 }}
                    .view()
                    .identifier("timerAction");

  auto row = durationAdjustmentRow(duration, minMinutes, maxMinutes, smallIncrement, snapPoints,
                                   snapThreshold, "15m", "24h", themeColor);
  // The content is built by a callable, so the finished parts are captured by value and remain
  // available after body returns.
  return ContentSizedSheetScrollView{[=] {
           return VStack({header, display, row, toggle, action}, HorizontalAlignment::center, 32)
               .padding(24);
         }}
      .view();
}

}  // namespace murvi
