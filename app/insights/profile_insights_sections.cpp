/*
 * Builds the rows of the insights list from values the screen has already worked out. The body
 * chooses which of three sections appear, and each section wraps small row views that format one
 * session or one total. Taps and swipes on a session go out through callbacks, while a day picked
 * in a chart travels through the binding of the chart shown. Nothing here loads or deletes a
 * session.
 */
#include "app/insights/profile_insights_sections.h"

#include "app/insights/monthly_session_chart.h"
#include "app/insights/weekly_session_chart.h"
#include "app/ui/duration_text.h"

namespace murvi {

using namespace platform::ui;

// A section with nothing to show is replaced by an empty view, so an empty session list leaves no
// bare header behind.
View ProfileInsightsSections::body(Context&) const {
  return Group({viewMode != InsightsViewMode::allSessions ? chartSection() : EmptyView(),
                !sessions.empty() ? sessionSection() : EmptyView(),
                showsSummary ? summarySection() : EmptyView()});
}

View ProfileInsightsSections::chartSection() const {
  // Two choices are enough, since body leaves this section out for allSessions. Each chart gets
  // the binding of its own day type, so a picked week day and a picked month day stay apart.
  View chart = viewMode == InsightsViewMode::month
                   ? embed(MonthlySessionChart{monthlyViewModel, selectedMonthDay, nullptr})
                   : embed(WeeklySessionChart{weeklyViewModel, selectedWeekDay, nullptr});
  // The order of modifiers matters: the padding comes before the background, so the card's fill
  // reaches 16 points beyond the chart. The border lies on top of the chart and must ignore
  // touches, or it could take those meant for picking a day.
  return Section({chart.frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                      .padding(16)
                      .background(RoundedRectangle(24, true).fill(Color::systemBackground()))
                      .overlay(RoundedRectangle(24, true)
                                   .stroke(Color::gray().opacity(0.3), 1)
                                   .allowsHitTesting(false))
                      .listRowInsets(12, 0, 0, 0)
                      .listRowBackground(ColorView(Color::clear()))})
      .identifier("insightsChartSection");
}

View ProfileInsightsSections::sessionSection() const {
  // The row handlers outlive this call, so they hold copies of the callbacks and of their session
  // pointer instead of reaching back into this struct.
  auto select = onSelectSession;
  auto remove = onDeleteSession;
  // Rows are keyed by session id rather than by position, so the remaining rows keep their
  // identity when one is deleted from the middle.
  return Section({ForEach(
                     sessions, [](const BlockedProfileSession::Ptr& s) { return s->id(); },
                     [select, remove](const BlockedProfileSession::Ptr& session) {
                       return Button(embed(SessionRow{session}),
                                     [select, session] {
                                       if (select) select(session);
                                     })
                           .buttonStyle("plain")
                           .identifier("session." + session->id())
                           .swipeActions({Button(
                                             Label("Delete", "trash"),
                                             [remove, session] {
                                               if (remove) remove(session);
                                             },
                                             ButtonRole::destructive)},
                                         Edge::trailing, true);
                     })},
                 sessionsSectionTitle)
      .identifier("insightsSessionsSection");
}

View ProfileInsightsSections::summarySection() const {
  // Keeps the first eight characters of the id, the group before its first hyphen, so that the
  // value fits beside its label.
  const std::string id = profileId.uuidString().substr(0, 8) + "...";
  return Section({embed(InsightsSummaryRow{"clock.fill", "Total Focus Time",
                                           formatDuration(totalFocusTime)}),
                  embed(InsightsSummaryRow{"cup.and.saucer.fill", "Total Break Time",
                                           formatDuration(totalBreakTime)}),
                  embed(InsightsSummaryRow{"tag.fill", "Profile ID", id})},
                 std::string("Summary"))
      .identifier("insightsSummarySection");
}

// The icon has a fixed width of 20, so labels start at the same place whatever the symbol's own
// width; the spacer pushes the value to the far edge.
View InsightsSummaryRow::body(Context&) const {
  return HStack({SystemImage(icon)
                     .font(Font::body())
                     .foreground(Color::secondary())
                     .frame(20, std::nullopt),
                 Text(label).font(Font::body()).foreground(Color::secondary()), Spacer(),
                 Text(value)
                     .font(Font::body())
                     .fontWeight(Weight::medium)
                     .foreground(Color::primary())},
                VerticalAlignment::center, 12)
      .padding(Edge::vertical, 4);
}

View SessionRow::body(Context&) const {
  const double breakSeconds = session->totalBreakDuration();
  View breakLine = EmptyView();
  // A session without break time gets no break line. Minutes are cut, not rounded: 150 seconds
  // shows as "2m".
  if (breakSeconds > 0)
    breakLine =
        HStack({SystemImage("cup.and.saucer").font(Font::caption()),
                Text(std::to_string(wholeSeconds(breakSeconds) / 60) + "m").monospacedDigit()},
               VerticalAlignment::center, 6)
            .font(Font::caption())
            .foreground(Color::secondary());
  // The row is stretched to full width before its content shape is set, so the blank space beside
  // the text also responds to taps.
  return VStack({Text(formatRelativeDay(session->startTime()))
                     .font(Font::body())
                     .fontWeight(Weight::semibold)
                     .foreground(Color::secondary()),
                 HStack({Text(formatDuration(session->duration()))
                             .font(Font::system(24, Weight::bold, Design::rounded))
                             .foreground(Color::primary()),
                         Text("total")
                             .font(Font::title3())
                             .fontWeight(Weight::semibold)
                             .foreground(Color::secondary())},
                        VerticalAlignment::firstTextBaseline, 8),
                 breakLine},
                HorizontalAlignment::leading, 8)
      .padding(Edge::vertical, 6)
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
      .contentShape(Rectangle());
}

}  // namespace murvi
