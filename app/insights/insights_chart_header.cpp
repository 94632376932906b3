/*
 * Renders the figure above a chart in one of two forms, chosen by whether a day is picked: the
 * average session length, or that day's total with a reset button. It holds no state. The reset
 * calls clearSelection, and the header goes back to the average once the caller supplies no day.
 */
#include "app/insights/insights_chart_header.h"

#include "app/ui/duration_text.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Shared by both forms, so the large number keeps its look when they swap. It stays on one line
// and may shrink to half size, from 48 down to 24, when the text is too wide.
View bigFigure(double seconds) {
  return Text(formatDuration(seconds))
      .font(Font::system(48, Weight::bold, Design::rounded))
      .foreground(Color::primary())
      .contentTransition(Transition::numericText())
      .lineLimit(1)
      .minimumScaleFactor(0.5);
}

}  // namespace

// The spring is tied to animationKey, so a new figure animates when the caller changes that key
// along with it.
View InsightsChartHeader::body(Context&) const {
  return (selectedDay ? selectedDayHeader(*selectedDay) : averageHeader())
      .animation(Animation::spring(0.25, 0.85, 0), animationKey);
}

View InsightsChartHeader::averageHeader() const {
  return VStack({Text("Avg Focus Session")
                     .font(Font::subheadline())
                     .fontWeight(Weight::semibold)
                     .foreground(Color::secondary()),
                 bigFigure(averageSessionDuration).identifier("chartHeaderFigure")},
                HorizontalAlignment::leading, 2);
}

// The word "total" keeps its full size, so in a narrow header it is the figure that gives way.
View InsightsChartHeader::selectedDayHeader(const PickedDay& day) const {
  auto clear = clearSelection;
  return HStack({VStack({Text(formatDayLabel(day.date))
                             .font(Font::subheadline())
                             .fontWeight(Weight::semibold)
                             .foreground(Color::secondary())
                             .identifier("chartHeaderDay"),
                         HStack({bigFigure(day.totalSessionTime).identifier("chartHeaderFigure"),
                                 Text("total")
                                     .font(Font::title2())
                                     .fontWeight(Weight::semibold)
                                     .foreground(Color::secondary())
                                     .fixedSize()},
                                VerticalAlignment::firstTextBaseline, 8)},
                        HorizontalAlignment::leading, 2),
                 Spacer(),
                 Button(SystemImage("arrow.counterclockwise")
                            .font(Font::title3())
                            .foreground(Color::secondary()),
                        [clear] {
                          if (clear) clear();
                        })
                     .buttonStyle("plain")
                     .identifier("chartResetSelection")
                     .padding(Edge::trailing, 8)},
                VerticalAlignment::center);
}

}  // namespace murvi
