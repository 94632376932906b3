/*
 * Turns one timeline entry into the widget's view tree. The body settles the family, content picks
 * that family's layout, and the launch URL is wrapped around the result. The layouts are put
 * together from shared rows for header, focus time, chart and status, whose compact flags decide
 * what gives way when space is short. All text and symbols are derived from the entry, so the same
 * entry in the same space gives the same picture. The home-screen layouts also work out the
 * chart's height from fixed row heights, which have to match what the rows really draw.
 */
#include "extensions/widget/home_widget/profile_widget_entry_view.h"

#include <algorithm>
#include <numeric>

#include "app/ui/theme_manager.h"
#include "core/strategies/blocking_strategy.h"
#include "extensions/widget/home_widget/session_timer_text.h"
#include "extensions/widget/home_widget/widget_month_grid.h"
#include "extensions/widget/home_widget/widget_week_chart.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace ui = platform::ui;
namespace widgets = platform::widgets;
using ui::View;
using widgets::WidgetFamily;

namespace {
double total(const std::vector<WidgetActivityDay>& days) {
  // The 0.0 makes the running sum a double; an integer 0 would cut off the fraction after each
  // day. No days sum to 0.
  return std::accumulate(days.begin(), days.end(), 0.0,
                         [](double sum, const WidgetActivityDay& d) { return sum + d.duration; });
}
}  // namespace

// Gives seconds for the calendar week or month held in the summary, not for the last 7 or 30 days.
double ProfileWidgetEntryView::periodFocusSeconds(const ProfileWidgetEntry& entry) {
  return total(entry.activityPeriod == WidgetActivityPeriod::month ? entry.activity.month
                                                                   : entry.activity.week);
}

// The order of the tests is the priority: a paused session shows the pause symbol even if a break
// is also set, and the plain dot is reached only when neither applies.
std::string ProfileWidgetEntryView::statusSymbolName(const ProfileWidgetEntry& entry) {
  if (entry.isPaused()) return "pause.fill";
  if (entry.isOnBreak()) return "cup.and.saucer.fill";
  if (entry.isSelectedProfileActive()) return "circle.fill";
  return "arrow.up.right";
}

// Strict mode hides allow mode when both are on, and the item count appears only when both are
// off.
std::string ProfileWidgetEntryView::modeText(const ProfileWidgetEntry& entry) {
  if (!entry.profileInfo) return "MURVI";
  if (entry.profileInfo->enableStrictMode) return "Strict mode";
  if (entry.profileInfo->enableAllowMode) return "Allow mode";
  return std::to_string(entry.profileInfo->selectedItemCount) + " selected";
}

View ProfileWidgetEntryView::body(ui::Context& ctx) const {
  // A preview can force a family; otherwise the one in the environment counts.
  auto family = previewFamily.value_or(ctx.env(widgets::widgetFamily));
  return widgets::widgetURL(content(family, ctx.proposedSize()), entry.launchURL());
}

View ProfileWidgetEntryView::content(WidgetFamily family, ui::Size space) const {
  switch (family) {
    case WidgetFamily::systemMedium:
      return mediumLayout(space);
    case WidgetFamily::accessoryCircular:
      return CircularAccessoryView{entry}.view();
    case WidgetFamily::accessoryRectangular:
      return rectangularLayout();
    case WidgetFamily::accessoryInline:
      return inlineLayout();
    // Takes systemSmall and also any family not named above, so an unexpected one still draws
    // something.
    default:
      return smallLayout(space);
  }
}

View ProfileWidgetEntryView::headerRow(bool compact) const {
  std::string sticker = entry.profileInfo
                            ? BlockingStrategy::stickerImageName(entry.profileInfo->strategyID)
                            : "MurviStickerLogo";
  // These sides set the header's height, which the layouts below count on as kCompactHeaderHeight
  // and kHeaderHeight; change them together.
  double side = compact ? 22 : 26;
  std::vector<View> row{
      widgets::fullColorRendering(ui::AssetImage(sticker).resizable().scaledToFit())
          .frame(side, side)
          .accessibilityHidden(),
      ui::Text(entry.profileName.value_or("Your focus"))
          .font(ui::Font::system(compact ? 12 : 14, ui::Weight::semibold))
          .lineLimit(1),
      ui::Spacer(0),
  };
  if (!compact) {
    // The negative layout priority lets the profile name claim width first, so the mode text is
    // shortened before it.
    row.push_back(ui::Text(modeText(entry))
                      .font(ui::Font::system(10, ui::Weight::medium))
                      .foreground(ui::Color::secondary())
                      .lineLimit(1)
                      .layoutPriority(-1));
  }
  return ui::HStack(row, ui::VerticalAlignment::center, 6);
}

View ProfileWidgetEntryView::focusSummary(bool showsCaption, double valueSize) const {
  std::string duration = formatWidgetDuration(periodFocusSeconds(entry));
  std::string phrase = entry.activityPeriod == WidgetActivityPeriod::month ? "focused this month"
                                                                           : "focused this week";
  std::vector<View> lines{
      ui::Text(duration)
          .font(ui::Font::system(valueSize, ui::Weight::semibold, ui::Design::rounded))
          .kerning(-1.2)
          .minimumScaleFactor(0.65)
          .lineLimit(1)
          .foreground(ui::Color::primary())};
  if (showsCaption) {
    lines.push_back(ui::Text(phrase)
                        .font(ui::Font::system(10, ui::Weight::medium))
                        .foreground(ui::Color::secondary()));
  }
  // Read out as one element whose label names the period even without the caption, so the small
  // family, which hides it, still says whether week or month is meant.
  return ui::VStack(lines, ui::HorizontalAlignment::leading, 1)
      .accessibilityElement("combine")
      .accessibilityLabel(duration + ", " + phrase);
}

View ProfileWidgetEntryView::statusRow(bool compact) const {
  bool active = entry.isSelectedProfileActive();
  std::vector<View> row{
      widgets::widgetAccentable(ui::SystemImage(statusSymbolName(entry))
                                    .font(ui::Font::system(active ? 7 : 9, ui::Weight::bold))
                                    .foreground(ThemeManager::toColor(entry.themeColor)))};
  auto timer = entry.sessionTimer();
  // Without a timer the status text stands even in a compact row. With one, a compact row drops
  // the text and leaves only symbol and clock.
  if (!timer) {
    row.push_back(ui::Text(entry.statusText()).lineLimit(1).minimumScaleFactor(0.75));
  } else {
    if (!compact) {
      row.push_back(ui::Text(entry.statusText()).foreground(ui::Color::secondary()));
    }
    // The live timer takes the rest of the row and is never cut or broken at its colon: a
    // rectangular row shares its width with the status and "murvi", and a countdown that wrapped
    // there would read as two numbers.
    row.push_back(
        SessionTimerText{*timer}
            .view()
            .fixedSize(true, false)
            .frame(ui::Frame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading}));
  }
  if (!compact) {
    row.push_back(ui::Spacer(0));
    row.push_back(ui::Text("murvi")
                      .font(ui::Font::system(11, ui::Weight::bold, ui::Design::rounded))
                      .foreground(ui::Color::tertiary()));
  }
  // The row's font reaches the status text and the clock, which set none of their own; the symbol
  // and "murvi" keep theirs.
  return ui::HStack(row, ui::VerticalAlignment::center, 5)
      .font(ui::Font::system(10, ui::Weight::medium));
}

View ProfileWidgetEntryView::activityChart(bool medium) const {
  if (entry.activityPeriod == WidgetActivityPeriod::month) {
    // The medium family has room for weekday initials over rounded squares; the small one gets
    // bare circles. Day numbers are off in both.
    return WidgetMonthGrid{entry, false, medium, !medium}.view();
  }
  return WidgetWeekChart{entry}.view();
}

// The chart takes the height its rows leave. The charts read their space through a geometry
// reader, which is offered the whole stack's height unless the chart's row is given its own.
constexpr double kCompactHeaderHeight = 22;
constexpr double kHeaderHeight = 26;
// One line of the status row's 10-point font: 10 * 1.2 = 12.
constexpr double kStatusHeight = 12;
constexpr double kLineHeight = 1.2;  // of the font size

View ProfileWidgetEntryView::smallLayout(ui::Size space) const {
  // Header, the 29-point focus time, status line and the three 6-point gaps between four rows: 22
  // + 34.8 + 12 + 18 = 86.8. A space 130 high leaves the chart 43.2; one too low leaves 0, not a
  // negative height. The 29 has to equal the size given to focusSummary.
  double rows = kCompactHeaderHeight + 29 * kLineHeight + kStatusHeight + 3 * 6;
  return ui::VStack({headerRow(true), focusSummary(false, 29),
                     activityChart(false).frame(std::nullopt, std::max(space.height - rows, 0.0)),
                     statusRow(true)},
                    ui::HorizontalAlignment::leading, 6);
}

View ProfileWidgetEntryView::mediumLayout(ui::Size space) const {
  // What remains under the header and the 12-point gap: a height of 130 gives 130 - 26 - 12 = 92.
  // Summary and chart share this height side by side, and as both stretch without limit they split
  // the width evenly.
  double halves = std::max(space.height - kHeaderHeight - 12, 0.0);
  auto summary =
      ui::VStack({focusSummary(true, 32), ui::Spacer(0), statusRow(true)},
                 ui::HorizontalAlignment::leading, 7)
          .frame(ui::Frame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading});
  auto chart =
      activityChart(true).frame(ui::Frame{.maxWidth = ui::infinity}).frame(std::nullopt, halves);
  return ui::VStack(
      {headerRow(false),
       ui::HStack({summary, chart}, ui::VerticalAlignment::top, 20).frame(std::nullopt, halves)},
      ui::HorizontalAlignment::leading, 12);
}

// Sums the week itself instead of asking periodFocusSeconds, so the words "this week" stay true
// for an entry set to the month.
View ProfileWidgetEntryView::rectangularLayout() const {
  return ui::VStack(
      {ui::Text(entry.profileName.value_or("Murvi")).font(ui::Font::headline()).lineLimit(1),
       ui::Text(formatWidgetDuration(total(entry.activity.week)) + " this week")
           .font(ui::Font::caption()),
       statusRow(false)},
      ui::HorizontalAlignment::leading, 3);
}

View ProfileWidgetEntryView::inlineLayout() const {
  // There is room for one text only: a running clock comes first, then the status of an active
  // profile without a clock, then the name.
  View title = ui::Text(entry.profileName.value_or("Murvi"));
  if (auto timer = entry.sessionTimer()) {
    title = SessionTimerText{*timer}.view();
  } else if (entry.isSelectedProfileActive()) {
    title = ui::Text(entry.statusText());
  }
  return ui::Label(title, ui::SystemImage(statusSymbolName(entry)));
}

}  // namespace murvi
