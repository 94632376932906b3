/*
 * Turns the screen's current filter into a menu: the label names it, a checkmark marks its item,
 * and a tap hands the choice back through one of three callbacks. The methods only read the
 * fields, so a tap leaves the label and checkmark as they are until the menu is built again with a
 * new filter.
 */
#include "app/insights/profile_insights_filter_menu.h"

#include "app/ui/duration_text.h"

namespace murvi {

using namespace platform::ui;

// The switch has no default, so a compiler that checks enum switches can report a filter added
// later. allSessions breaks out to the list symbol below.
std::string ProfileInsightsFilterMenu::labelImage() const {
  switch (selectedFilter) {
    case InsightsFilter::thisWeek:
      return "calendar.day.timeline.left";
    case InsightsFilter::lastWeek:
      return "calendar.day.timeline.right";
    case InsightsFilter::thisMonth:
      return "calendar";
    case InsightsFilter::lastMonth:
      return "arrow.left";
    case InsightsFilter::specificWeek:
    case InsightsFilter::specificMonth:
      return "calendar.view.day";
    case InsightsFilter::allSessions:
      break;
  }
  return "list.bullet";
}

std::string ProfileInsightsFilterMenu::labelTitle() const {
  switch (selectedFilter) {
    case InsightsFilter::thisWeek:
      return "This Week";
    case InsightsFilter::lastWeek:
      return "Last Week";
    case InsightsFilter::thisMonth:
      return "This Month";
    case InsightsFilter::lastMonth:
      return "Last Month";
    // A picked week or month is titled with its own dates, so the summary passed in must be that
    // of the picked period, or the label names the wrong one.
    case InsightsFilter::specificWeek:
      return formatWeekRange(weekSummary.weekStartDate, weekSummary.weekEndDate);
    case InsightsFilter::specificMonth:
      return formatMonthRange(monthSummary.monthStartDate, monthSummary.monthEndDate);
    case InsightsFilter::allSessions:
      break;
  }
  return "All Sessions";
}

View ProfileInsightsFilterMenu::body(Context&) const {
  const auto current = selectedFilter;
  auto period = [&](const char* title, const char* image, InsightsFilter filter) {
    // Copied because the handler runs after body has returned, when locals reached by reference
    // are gone. If the callback is unset, a tap does nothing.
    auto report = onSelectFilter;
    return Button(Label(title, current == filter ? "checkmark" : image),
                  [report, filter] {
                    if (report) report(filter);
                  })
        .identifier(std::string("filter.") + title);
  };
  // Week and month picks share one item: either filter puts the checkmark on it, while viewMode
  // alone decides which of the two its title offers.
  const bool dateChosen =
      current == InsightsFilter::specificWeek || current == InsightsFilter::specificMonth;
  auto pickDate = onSelectDate;
  auto deleteAll = onDeleteAll;
  return Menu(HStack({SystemImage(labelImage()),
                      Text(labelTitle()).font(Font::subheadline()).fontWeight(Weight::medium)},
                     VerticalAlignment::center, 4)
                  .foreground(Color::primary()),
              {period("This Month", "calendar", InsightsFilter::thisMonth),
               period("Last Month", "arrow.left", InsightsFilter::lastMonth), Divider(),
               period("This Week", "calendar.day.timeline.left", InsightsFilter::thisWeek),
               period("Last Week", "calendar.day.timeline.right", InsightsFilter::lastWeek),
               Divider(),
               Button(
                   Label(viewMode == InsightsViewMode::week ? "Select Week..." : "Select Month...",
                         dateChosen ? "checkmark" : "calendar.view.day"),
                   [pickDate] {
                     if (pickDate) pickDate();
                   })
                   .identifier("filterSelectDate"),
               Divider(), period("All Sessions", "list.bullet", InsightsFilter::allSessions),
               Button(
                   Label("Delete All Sessions", "trash"),
                   [deleteAll] {
                     if (deleteAll) deleteAll();
                   },
                   ButtonRole::destructive)
                   .identifier("filterDeleteAll")})
      .identifier("insightsFilterMenu");
}

}  // namespace murvi
