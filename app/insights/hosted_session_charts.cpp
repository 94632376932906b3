/*
 * Wraps each chart with state kept in the context: the computation object and the picked day
 * survive from one pass of body to the next, while the date callback is passed straight through.
 */
#include "app/insights/hosted_session_charts.h"

#include "app/insights/monthly_session_chart.h"
#include "app/insights/weekly_session_chart.h"

namespace murvi {

using namespace platform::ui;

namespace {

// The computation lives as long as the chart's place; the profiles are fixed when it is made.
template <class Util>
std::shared_ptr<Util> owned(Context& ctx, const std::vector<BlockedProfiles::Ptr>& profiles) {
  auto holder = ctx.state<std::shared_ptr<std::shared_ptr<Util>>>(
                       "viewModel", std::make_shared<std::shared_ptr<Util>>())
                    .get();
  // The state holds a box that starts empty and is filled in place here, so later passes find the
  // same Util without the state being set during body.
  if (!*holder) *holder = std::make_shared<Util>(profiles);
  return *holder;
}

}  // namespace

View HostedWeeklySessionChart::body(Context& ctx) const {
  return embed(WeeklySessionChart{
      owned<WeeklyInsightsUtil>(ctx, profiles),
      ctx.state<std::optional<WeeklyDayAggregate>>("selectedDay", std::nullopt), onDateSelected});
}

View HostedMonthlySessionChart::body(Context& ctx) const {
  return embed(MonthlySessionChart{
      owned<MonthlyInsightsUtil>(ctx, profiles),
      ctx.state<std::optional<MonthlyDayAggregate>>("selectedDay", std::nullopt), onDateSelected});
}

}  // namespace murvi
