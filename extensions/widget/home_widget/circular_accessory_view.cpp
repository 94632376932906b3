/*
 * Draws the round accessory widget from one ProfileWidgetEntry. contentRow sorts the entry into a
 * row from 1 to 7, and both body and accessibilityText switch on that number, so a new or
 * reordered row has to be handled in all three. Rows 1 and 2 draw a progress ring and the others a
 * plain badge; both wrap badgeStack, a symbol over an optional value. Lengths are taken at
 * entry.date and not at the moment of drawing, so they rely on the timeline supplying a copy of
 * the entry for later times.
 */
#include <cmath>

#include "extensions/widget/home_widget/profile_widget_entry_view.h"
#include "extensions/widget/home_widget/session_timer_text.h"
#include "platform/foundation/date_texts.h"
#include "platform/widgets/widget_view.h"

namespace murvi {

namespace ui = platform::ui;
namespace widgets = platform::widgets;
namespace foundation = platform::foundation;
using foundation::Date;
using ui::View;

namespace {

std::string shortTime(Date date) { return foundation::DateTexts().shortTime(date); }

ui::Font valueFont() {
  auto font = ui::Font::system(ui::TextStyle::callout);
  font.design = ui::Design::rounded;
  font.weight = ui::Weight::semibold;
  return font;
}

}  // namespace

// From ten hours up only the whole hours are kept, cut down and not rounded: 39000 seconds are
// 10.83 hours and read "10h".
std::string CircularAccessoryView::compactDurationText(double seconds) {
  if (seconds >= 36000) return std::to_string(static_cast<long long>(seconds / 3600)) + "h";
  return formatWidgetDuration(seconds);
}

// The first matching test wins, so the order matters. Row 1 must rule out a break or pause itself,
// because the session's expected end stays set during one.
int CircularAccessoryView::contentRow(const ProfileWidgetEntry& entry) {
  bool breakOrPause = entry.isOnBreak() || entry.isPaused();
  if (entry.isSelectedProfileActive() && !breakOrPause && entry.activeSession->expectedEndTime) {
    return 1;
  }
  if (entry.breakOrPauseRange()) return 2;
  // Only a running session without an expected end gets this far with a timer: a break or pause
  // has a timer only when it has a range, and row 2 has then taken it.
  if (entry.sessionTimer()) return 3;
  // A break or pause whose end is not known: there is nothing to count, so body shows a word in
  // place of a time.
  if (breakOrPause) return 4;
  if (entry.isDataUnavailable) return 5;
  if (entry.selectedProfileId) return 6;
  return 7;
}

std::string CircularAccessoryView::accessibilityText(const ProfileWidgetEntry& entry) {
  switch (contentRow(entry)) {
    case 1:
      return "Focusing, ends " + shortTime(*entry.activeSession->expectedEndTime);
    case 2:
      return entry.statusText() + ", ends " + shortTime(entry.breakOrPauseRange()->upper);
    case 3:
      return "Focusing";
    case 6:
      // Spoken with formatWidgetDuration, so ten hours or more are not shortened here as they are
      // in the drawn badge.
      return formatWidgetDuration(ProfileWidgetEntryView::periodFocusSeconds(entry)) + " focused " +
             (entry.activityPeriod == WidgetActivityPeriod::month ? "this month" : "this week");
    default:
      return entry.statusText();
  }
}

View CircularAccessoryView::timerValue(const SessionTimer& timer) const {
  double s = timer.seconds(entry.date);
  if (s < 3600) return SessionTimerText{timer}.view();
  // A countdown is rounded up to the next full minute, so 3601 seconds left show as 3660, or 61
  // minutes. A count-up keeps its value.
  double v = timer.isCountdown() ? std::ceil(s / 60) * 60 : s;
  std::string t = compactDurationText(v);
  auto caption = ui::Font::system(ui::TextStyle::caption);
  caption.design = ui::Design::rounded;
  caption.weight = ui::Weight::semibold;
  // The same text is offered in two sizes; the smaller caption font is taken when the callout one
  // is too wide.
  return ui::ViewThatFits({ui::Text(t).font(valueFont()), ui::Text(t).font(caption)},
                          ui::Axis::horizontal);
}

View CircularAccessoryView::badgeStack(const std::string& symbol, std::optional<View> value) const {
  auto symbolFont = ui::Font::system(ui::TextStyle::caption);
  symbolFont.weight = ui::Weight::semibold;
  std::vector<View> parts{widgets::widgetAccentable(ui::SystemImage(symbol).font(symbolFont))};
  if (value) {
    parts.push_back(value->font(valueFont())
                        .monospacedDigit()
                        .lineLimit(1)
                        .minimumScaleFactor(0.6)
                        .multilineTextAlignment(ui::TextAlignment::center));
  }
  return ui::VStack(parts, ui::HorizontalAlignment::center, 1);
}

View CircularAccessoryView::circularBadge(const std::string& symbol,
                                          std::optional<View> value) const {
  return ui::ZStack({widgets::AccessoryWidgetBackground(),
                     badgeStack(symbol, value).padding(ui::Edge::horizontal, 6)});
}

View CircularAccessoryView::ring(Date start, Date end, bool countsDown, View label) const {
  return ui::ZStack({ui::TimerProgressView(start, end, countsDown).progressViewStyle("circular"),
                     label.padding(ui::Edge::horizontal, 12)});
}

View CircularAccessoryView::body(ui::Context&) const {
  View content = ui::EmptyView();
  switch (contentRow(entry)) {
    case 1: {
      const auto& s = *entry.activeSession;
      // Keeps the range from running backwards: a start of 10:00 with an expected end of 9:50
      // gives an empty range at 10:00.
      Date end = std::max(*s.expectedEndTime, s.startTime);
      content = widgets::widgetAccentable(ring(
          s.startTime, end, false, badgeStack("hourglass", timerValue(*entry.sessionTimer()))));
      break;
    }
    case 2: {
      // Row 2 is returned only when this range exists, so it can be dereferenced. Ring and value
      // both use it, which keeps them in agreement.
      auto range = *entry.breakOrPauseRange();
      content = ring(range.lower, range.upper, true,
                     badgeStack(ProfileWidgetEntryView::statusSymbolName(entry),
                                timerValue(SessionTimer{range.lower, range.upper})));
      break;
    }
    case 3:
      content = circularBadge("hourglass", timerValue(*entry.sessionTimer()));
      break;
    case 4:
      content = entry.isPaused() ? circularBadge("pause.fill", ui::Text("Paused"))
                                 : circularBadge("cup.and.saucer.fill", ui::Text("Break"));
      break;
    case 5:
      content = circularBadge("arrow.clockwise", std::nullopt);
      break;
    case 6:
      content = circularBadge(
          "hourglass",
          ui::Text(compactDurationText(ProfileWidgetEntryView::periodFocusSeconds(entry))));
      break;
    default:
      content = circularBadge("plus", std::nullopt);
      break;
  }
  return content.accessibilityLabel(accessibilityText(entry));
}

}  // namespace murvi
