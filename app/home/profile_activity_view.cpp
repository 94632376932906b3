/*
 * Turns one day's activities into rows under a formatted date, using nothing but the struct's own
 * fields and keeping no state between passes. Rows follow the order of the activities the caller
 * supplies; nothing is sorted or filtered here. A tap on a row's button travels back through
 * onInsightsTapped as a DashboardInsightsContext holding the profile, the view mode and the
 * selected date.
 */
#include "app/home/profile_activity_view.h"

#include "app/ui/duration_text.h"
#include "platform/foundation/date_formatter.h"

namespace murvi {

using namespace platform::ui;

View ProfileActivityView::body(Context&) const {
  platform::foundation::DateFormatter formatter;
  formatter.dateFormat = "MMM d, yyyy";
  std::vector<View> rows;
  auto tapped = onInsightsTapped;
  for (std::size_t i = 0; i < activities.size(); ++i) {
    const auto& activity = activities[i];
    // The leading id is left blank here and set at the tap. The profile is dereferenced below, so
    // it must not be null.
    DashboardInsightsContext request{{}, activity.profile, viewMode, selectedDate};
    View row =
        HStack({Text(activity.profile->name())
                    .font(Font::subheadline())
                    .fontWeight(Weight::medium)
                    .foreground(Color::primary()),
                Spacer(),
                Text(formatShortDuration(activity.totalTime))
                    .font(Font::subheadline())
                    .fontWeight(Weight::medium)
                    .foreground(Color::secondary()),
                Button(HStack({SystemImage("chart.line.uptrend.xyaxis").font(Font::caption()),
                               Text("View").font(Font::caption()).fontWeight(Weight::medium)},
                              VerticalAlignment::center, 4)
                           .padding(6)
                           .background(Color::tertiary(), Capsule(true)),
                       [tapped, request] {
                         // The captured request is const inside the lambda, hence the copy. A new
                         // id per tap makes two taps on the same profile two distinct requests.
                         auto fresh = request;
                         fresh.id = platform::foundation::UUID();
                         if (tapped) tapped(fresh);
                       })
                    .buttonStyle("plain")
                    .identifier("activityView." + activity.profile->id().uuidString())},
               VerticalAlignment::center, 12)
            .padding(Edge::vertical, 4);
    rows.push_back(row.id(activity.id.uuidString()));
    // Dividers go between rows only: three activities give five entries, and a single one gives no
    // divider.
    if (i + 1 < activities.size()) rows.push_back(Divider());
  }
  return VStack({Text(formatter.string(selectedDate))
                     .font(Font::subheadline())
                     .fontWeight(Weight::medium),
                 VStack(rows, HorizontalAlignment::leading, 8)},
                HorizontalAlignment::leading, 10)
      .padding(Edge::top, 8)
      .padding(Edge::horizontal, 16)
      .padding(Edge::bottom, 16)
      .transition(Transition::move(Edge::bottom).combined(Transition::opacity()))
      .identifier("profileActivityList");
}

}  // namespace murvi
