#include "app/home/blocked_sessions_habit_tracker.h"

#include <optional>

#include "app/home/chart_configuration_sheet.h"
#include "app/home/dashboard_activity_util.h"
#include "app/home/four_week_heatmap_view.h"
#include "app/home/habit_chart_type.h"
#include "app/home/profile_activity_view.h"
#include "app/insights/monthly_session_chart.h"
#include "app/insights/weekly_session_chart.h"
#include "app/ui/section_title.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Date;
using platform::foundation::UserDefaults;

namespace {

// The card's choice of day, kept together so one write redraws once.
struct DaySelection {
  std::optional<Date> date;
  std::vector<DashboardProfileActivity> profiles;
};

// The weekly and monthly charts' models live with the card, so that switching the chart type and
// back finds each where it was left. They are made from the card's profiles when first shown,
// and anew when the list of profiles changes.
struct ChartModels {
  std::string profilesKey;
  std::shared_ptr<WeeklyInsightsUtil> weekly;
  std::shared_ptr<MonthlyInsightsUtil> monthly;
};

std::string profilesKey(const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::string key;
  for (const auto& p : profiles)
    if (p) key += p->id().uuidString();
  return key;
}

// The key of the card's profiles, worked out again only for a list it has not seen: the screen
// hands the same list frame after frame, and a thousand ids read and written out cost more than
// the card's chart.
struct ProfilesKey {
  platform::foundation::SharedList<BlockedProfiles::Ptr> list;
  std::string key;
  std::size_t digest = 0;  // what the frame carries: the whole key is 36 bytes a profile

  const ProfilesKey& of(const platform::foundation::SharedList<BlockedProfiles::Ptr>& profiles) {
    if (digest != 0 && list.sharesItemsWith(profiles)) return *this;
    list = profiles;
    key = profilesKey(profiles);
    digest = std::hash<std::string>{}(key) | 1;
    return *this;
  }
};

// A binding to a stored setting of the standard defaults; `writes` makes a write redraw.
Binding<bool> storedBool(const char* key, bool fallback, Binding<int> writes) {
  return Binding<bool>(
      [key, fallback] {
        auto& defaults = UserDefaults::standard();
        return defaults.object(key) ? defaults.boolValue(key) : fallback;
      },
      [key, writes](const bool& on) {
        UserDefaults::standard().set(key, on);
        writes.set(writes.get() + 1);
      });
}

Binding<HabitChartType> storedChartType(Binding<int> writes) {
  return Binding<HabitChartType>(
      [] {
        return HabitChartTypes::current(
            UserDefaults::standard().string(HabitChartTypes::kChartTypeKey).value_or(""));
      },
      [writes](const HabitChartType& type) {
        UserDefaults::standard().set(HabitChartTypes::kChartTypeKey,
                                     HabitChartTypes::rawValue(type));
        writes.set(writes.get() + 1);
      });
}

}  // namespace

View BlockedSessionsHabitTracker::body(Context& ctx) const {
  auto writes = ctx.state<int>("settingWrites", 0);
  auto showHabitTracker = storedBool(HabitChartTypes::kShowHabitTrackerKey, true, writes);
  auto chartType = storedChartType(writes);
  auto selection =
      ctx.state<std::shared_ptr<const DaySelection>>("selection", std::make_shared<DaySelection>());
  auto showingConfiguration = ctx.state<bool>("showingConfiguration", false);
  const HabitChartType type = chartType.get();
  const bool shown = showHabitTracker.get();
  const auto chosen = selection.get();

  auto selectedWeekDay =
      ctx.state<std::optional<WeeklyDayAggregate>>("selectedWeekDay", std::nullopt);
  auto selectedMonthDay =
      ctx.state<std::optional<MonthlyDayAggregate>>("selectedMonthDay", std::nullopt);
  auto models =
      ctx.state<std::shared_ptr<ChartModels>>("chartModels", std::make_shared<ChartModels>()).get();
  auto profiles = this->profiles;
  const ProfilesKey& keyed =
      ctx.state<std::shared_ptr<ProfilesKey>>("profilesKey", std::make_shared<ProfilesKey>())
          .get()
          ->of(profiles);
  const std::string& key = keyed.key;
  if (models->profilesKey != key) *models = ChartModels{key, nullptr, nullptr};

  auto choose = [selection, profiles](std::optional<Date> day) {
    auto next = std::make_shared<DaySelection>();
    if (day) {
      next->date = day;
      next->profiles = DashboardActivityUtil::profileActivities(*day, profiles);
    }
    selection.set(next);
  };
  auto heatmapDayChosen = [selection, choose, selectedWeekDay, selectedMonthDay](Date day) {
    auto current = selection.get();
    // A second tap on the chosen day clears every selection, the charts' picks included.
    if (current->date && *current->date == day) {
      choose(std::nullopt);
      selectedWeekDay.set(std::nullopt);
      selectedMonthDay.set(std::nullopt);
      return;
    }
    choose(day);
  };

  View chart;
  switch (type) {
    case HabitChartType::weekly:
      if (!models->weekly) models->weekly = std::make_shared<WeeklyInsightsUtil>(profiles);
      chart = embed(WeeklySessionChart{models->weekly, selectedWeekDay, choose})
                  .id(Json(keyed.digest))
                  .identifier("weeklyChart")
                  .fixedSize(false, true)
                  .padding(16);
      break;
    case HabitChartType::monthly:
      if (!models->monthly) models->monthly = std::make_shared<MonthlyInsightsUtil>(profiles);
      chart = embed(MonthlySessionChart{models->monthly, selectedMonthDay, choose})
                  .id(Json(keyed.digest))
                  .identifier("monthlyChart")
                  .fixedSize(false, true)
                  .padding(16);
      break;
    case HabitChartType::fourWeek:
      chart = FourWeekHeatmapView{sessions, chosen->date, heatmapDayChosen,
                                  DashboardActivityUtil::kHeatmapDays}
                  .view();
      break;
  }

  std::vector<View> content{chart};
  if (chosen->date && !chosen->profiles.empty())
    content.push_back(ProfileActivityView{
        *chosen->date, chosen->profiles,
        type == HabitChartType::monthly ? InsightsViewMode::month : InsightsViewMode::week,
        onInsightsTapped}
                          .view());

  // The card is as tall as its content; hidden, it collapses to nothing.
  View card =
      (shown ? VStack(content, HorizontalAlignment::leading, 0) : ZStack({}))
          .background(ZStack({RoundedRectangle(24, true).fill(Color::systemBackground()),
                              RoundedRectangle(24, true).stroke(Color::gray().opacity(0.3), 1)}))
          .animation(Animation::easeInOut(0.3), shown)
          .animation(Animation::easeInOut(0.3), HabitChartTypes::rawValue(type));
  if (!shown) card = card.frame(Frame{.minHeight = 0, .maxHeight = 0, .alignment = Alignment::top});
  card = card.clipShape(Rectangle())
             .sheet(showingConfiguration, [showHabitTracker, chartType, showingConfiguration] {
               return ChartConfigurationSheet{
                   showHabitTracker, chartType,
                   [showingConfiguration] { showingConfiguration.set(false); }}
                   .view()
                   .presentationDetents({Detent::medium(), Detent::large()});
             });

  // Models made anew start on today's date: a pick in the old ones no longer stands.
  card = card.onChangeJson(
      Json(keyed.digest),
      [selectedWeekDay, selectedMonthDay](const Json&, const Json&) {
        selectedWeekDay.set(std::nullopt);
        selectedMonthDay.set(std::nullopt);
      },
      false);
  return VStack({HStack({SectionTitle{"Activity", std::string("Manage"),
                                      [showingConfiguration] { showingConfiguration.set(true); },
                                      std::string("chart.line.uptrend.xyaxis")}
                             .view()
                             .identifier("activityManage")}),
                 card.identifier("activityCard")},
                HorizontalAlignment::leading, 10);
}

}  // namespace murvi
