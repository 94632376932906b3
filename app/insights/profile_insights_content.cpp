#include "app/insights/profile_insights_content.h"

#include "app/insights/insights_pickers.h"
#include "app/insights/profile_insights_filter_menu.h"
#include "app/insights/profile_insights_sections.h"
#include "app/insights/session_details_view.h"
#include "app/insights/session_intervals.h"
#include "app/ui/duration_text.h"
#include "core/strategies/strategy_manager.h"
#include "platform/data/model_error.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/widget_reload/widget_center.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Calendar;
using platform::foundation::CalendarComponent;
using platform::foundation::Clock;
using platform::foundation::Date;
using AlertType = ProfileInsightsContent::InsightsAlertIdentifier::AlertType;

namespace {

// Whether the session's stored link names the profile: read from the session itself, where
// following the link would ask the store for the profile once per session.
bool belongsTo(const BlockedProfileSession& session, const platform::foundation::UUID& profileId) {
  const auto* id =
      std::get_if<std::string>(&session.storedValue(BlockedProfileSession::kBlockedProfile));
  return id && *id == profileId.uuidString();
}

}  // namespace

struct ProfileInsightsContent::Screen {
  BlockedProfiles::Ptr profile;
  platform::data::ModelContext* context = nullptr;
  ViewModels models;
  Binding<std::optional<WeeklyDayAggregate>> selectedWeekDay;
  Binding<std::optional<MonthlyDayAggregate>> selectedMonthDay;
  Binding<std::optional<BlockedProfileSession::Ptr>> selectedSession;
  Binding<std::optional<InsightsAlertIdentifier>> alertIdentifier;
  Binding<bool> showingWeekPicker;
  Binding<bool> showingMonthPicker;
  Binding<bool> showDeleteAllConfirmation;
  Binding<InsightsFilter> selectedFilter;
  Binding<bool> hasAppliedInitialState;

  platform::foundation::UUID profileId() const {
    return models.weekly->profiles.empty() || !models.weekly->profiles.front()
               ? platform::foundation::UUID()
               : models.weekly->profiles.front()->id();
  }

  // The profile's sessions, newest first, those that end after `period` begins where one is
  // given: one indexed query, however many sessions other profiles or earlier years have.
  std::vector<BlockedProfileSession::Ptr> allSessions(
      std::optional<std::pair<Date, Date>> period = std::nullopt) const {
    if (!context) return {};
    using platform::data::Predicate;
    using S = BlockedProfileSession;
    auto predicate = Predicate::equal(S::kBlockedProfile, profileId().uuidString());
    // By end only, so the store walks its index of the profile's sessions by end; the shown
    // sessions are narrowed to the period's start afterwards.
    if (period)
      predicate = std::move(predicate) &&
                  Predicate::greater(S::kEndTime, period->first.timeIntervalSinceReferenceDate);
    try {
      return context->fetch<S>({std::move(predicate), {{S::kStartTime, false}}, {}});
    } catch (const platform::data::ModelError&) {
      // Ignored: a store that cannot be read lists no sessions; the home screen reports it.
      return {};
    }
  }

  void clearDays() const {
    selectedWeekDay.set(std::nullopt);
    selectedMonthDay.set(std::nullopt);
  }

  void selectFilter(InsightsFilter filter) const {
    selectedFilter.set(filter);
    clearDays();
    const Calendar calendar = Calendar::current();
    const Date now = Clock::now();
    switch (filter) {
      case InsightsFilter::thisWeek:
        models.weekly->selectedDate = now;
        break;
      case InsightsFilter::lastWeek:
        if (auto d = calendar.date(CalendarComponent::weekOfYear, -1, now))
          models.weekly->selectedDate = *d;
        break;
      case InsightsFilter::thisMonth:
        models.monthly->selectedDate = now;
        break;
      case InsightsFilter::lastMonth:
        if (auto d = calendar.date(CalendarComponent::month, -1, now))
          models.monthly->selectedDate = *d;
        break;
      default:
        break;
    }
  }

  void openSession(const BlockedProfileSession::Ptr& session) const {
    selectedSession.set(session);
  }

  void requestDeleteSession(const BlockedProfileSession::Ptr& session) const {
    alertIdentifier.set(InsightsAlertIdentifier{AlertType::deleteSession, session, std::nullopt});
  }

  void requestDeleteAll() const { showDeleteAllConfirmation.set(true); }

  void showDatePicker() const {
    // With every session listed there is no period; the month picker chooses one to show.
    if (viewMode(selectedFilter.get()) == InsightsViewMode::week)
      showingWeekPicker.set(true);
    else
      showingMonthPicker.set(true);
  }

  void applyWeek(Date date) const {
    selectedFilter.set(InsightsFilter::specificWeek);
    models.weekly->selectedDate = date;
    clearDays();
  }

  void applyMonth(Date date) const {
    selectedFilter.set(InsightsFilter::specificMonth);
    models.monthly->selectedDate = date;
    clearDays();
  }

  // Saves the deletions; on failure puts the sessions back and shows why.
  bool saveDeletions() const {
    try {
      context->save();
    } catch (const platform::data::ModelError& error) {
      try {
        context->rollback();
      } catch (const platform::data::ModelError&) {
        // Ignored: the failed save is what the user is told about; the deletions stay pending.
      }
      alertIdentifier.set(
          InsightsAlertIdentifier{AlertType::error, nullptr, std::string(error.what())});
      return false;
    }
    // The widget shows the profile's focus time, which the deleted sessions no longer add to.
    platform::widgets::WidgetCenter::shared().reloadTimelines(
        StrategyManager::kProfileControlWidgetKind);
    return true;
  }

  void deleteSession(const BlockedProfileSession::Ptr& session) const {
    if (!context || !session) return;
    context->deleteModel(session);
    if (!saveDeletions()) return;
    if (auto shown = selectedSession.get(); shown && *shown && (*shown)->id() == session->id())
      selectedSession.set(std::nullopt);
  }

  void deleteAllSessions() const {
    if (!context) return;
    const auto id = profileId();
    for (const auto& session : allSessions()) {
      if (belongsTo(*session, id) && session->endTime()) context->deleteModel(session);
    }
    if (saveDeletions()) selectedSession.set(std::nullopt);
  }

  // Shows the period a caller asked for, then picks its day.
  void applyInitialState(std::optional<InsightsViewMode> initialMode,
                         std::optional<Date> initialDate,
                         const std::function<bool()>& cancelled) const {
    // Applied once per screen, and only with both a mode and a day.
    if (hasAppliedInitialState.get() || !initialMode || !initialDate) return;
    hasAppliedInitialState.set(true);
    if (*initialMode == InsightsViewMode::allSessions) {
      selectedFilter.set(InsightsFilter::allSessions);
      return;
    }
    const bool week = *initialMode == InsightsViewMode::week;
    selectedFilter.set(week ? InsightsFilter::specificWeek : InsightsFilter::specificMonth);
    if (week)
      models.weekly->selectedDate = *initialDate;
    else
      models.monthly->selectedDate = *initialDate;
    // The day is picked a moment later, in the period the computation then holds, so the
    // chart has drawn the period first.
    const Date day = *initialDate;
    const Screen screen = *this;
    platform::foundation::RunLoop::main().after(0.1, [screen, week, day, cancelled] {
      (void)cancelled;  // a cancelled wait still picks the day
      screen.pickDay(week, day);
    });
  }

  // Selects `day` in the chart of the week or month shown.
  void pickDay(bool week, Date day) const {
    const Calendar calendar = Calendar::current();
    if (week) {
      for (const auto& d : models.weekly->computeWeeklySummary(models.weekly->selectedDate).days)
        if (calendar.isDate(d.date, day)) return selectedWeekDay.set(d);
    } else {
      for (const auto& d : models.monthly->computeMonthlySummary(models.monthly->selectedDate).days)
        if (calendar.isDate(d.date, day)) return selectedMonthDay.set(d);
    }
  }
};

namespace {

using Screen = ProfileInsightsContent::Screen;

// The screen's state, each value kept under its own name in the runtime.
Screen screenState(Context& ctx, const ProfileInsightsContent& content,
                   const ProfileInsightsContent::ViewModels& models) {
  return Screen{
      .profile = content.profile,
      .context = content.modelContext,
      .models = models,
      .selectedWeekDay =
          ctx.state<std::optional<WeeklyDayAggregate>>("selectedWeekDay", std::nullopt),
      .selectedMonthDay =
          ctx.state<std::optional<MonthlyDayAggregate>>("selectedMonthDay", std::nullopt),
      .selectedSession =
          ctx.state<std::optional<BlockedProfileSession::Ptr>>("selectedSession", std::nullopt),
      .alertIdentifier = ctx.state<std::optional<ProfileInsightsContent::InsightsAlertIdentifier>>(
          "alertIdentifier", std::nullopt),
      .showingWeekPicker = ctx.state<bool>("showingWeekPicker", false),
      .showingMonthPicker = ctx.state<bool>("showingMonthPicker", false),
      .showDeleteAllConfirmation = ctx.state<bool>("showDeleteAllConfirmation", false),
      .selectedFilter = ctx.state<InsightsFilter>("selectedFilter", InsightsFilter::thisMonth),
      .hasAppliedInitialState = ctx.state<bool>("hasAppliedInitialState", false)};
}

// The day picked in the chart, when the chart of its period is shown.
std::optional<Date> pickedDay(const Screen& screen, InsightsViewMode mode) {
  if (mode == InsightsViewMode::week && screen.selectedWeekDay.get())
    return screen.selectedWeekDay.get()->date;
  if (mode == InsightsViewMode::month && screen.selectedMonthDay.get())
    return screen.selectedMonthDay.get()->date;
  return std::nullopt;
}

// The chart, the sessions of the period or picked day, and the totals.
View sessionsList(const Screen& screen, InsightsViewMode mode, std::optional<Date> selectedDay) {
  const auto& models = screen.models;
  std::string sectionTitle = "All Sessions";
  if (mode != InsightsViewMode::allSessions)
    sectionTitle = selectedDay ? "Sessions for " + formatDayLabel(*selectedDay) : "Sessions";

  const auto& metrics = models.profileInsights->metrics.get();
  return List({embed(ProfileInsightsSections{
                  models.weekly, models.monthly, screen.selectedWeekDay, screen.selectedMonthDay,
                  mode,
                  ProfileInsightsContent::shownSessions(
                      screen.allSessions(
                          ProfileInsightsContent::shownPeriod(mode, models, selectedDay)),
                      screen.profileId(), mode, models, selectedDay),
                  sectionTitle, !selectedDay, metrics.totalFocusTime, metrics.totalBreakTime,
                  screen.profileId(),
                  [screen](const BlockedProfileSession::Ptr& s) { screen.openSession(s); },
                  [screen](const BlockedProfileSession::Ptr& s) {
                    screen.requestDeleteSession(s);
                  }})})
      .identifier("insightsList");
}

// The period menu in the toolbar.
ProfileInsightsFilterMenu filterMenu(const Screen& screen, InsightsViewMode mode) {
  const auto& models = screen.models;
  const InsightsFilter filter = screen.selectedFilter.get();
  // The label names the week or month only when one was picked; no other filter reads them.
  return ProfileInsightsFilterMenu{
      .selectedFilter = filter,
      .viewMode = mode,
      .weekSummary = filter == InsightsFilter::specificWeek
                         ? models.weekly->computeWeeklySummary(models.weekly->selectedDate)
                         : WeeklySummary{},
      .monthSummary = filter == InsightsFilter::specificMonth
                          ? models.monthly->computeMonthlySummary(models.monthly->selectedDate)
                          : MonthlySummary{},
      .onSelectFilter = [screen](InsightsFilter f) { screen.selectFilter(f); },
      .onSelectDate = [screen] { screen.showDatePicker(); },
      .onDeleteAll = [screen] { screen.requestDeleteAll(); }};
}

// The alert of the record in `alertIdentifier`: a session's deletion to confirm, or an error.
struct SessionAlert {
  std::string title = "Error";
  Binding<bool> shown;
  std::vector<View> buttons = {Button("OK", [] {})};
  std::optional<std::string> message;
};

SessionAlert sessionAlert(const Screen& screen) {
  const auto alert = screen.alertIdentifier.get();
  SessionAlert shown{
      // Closing an alert clears only that alert: a delete's failure raises the error alert from
      // the button that closes the delete alert.
      .shown = Binding<bool>([screen] { return screen.alertIdentifier.get().has_value(); },
                             [screen, alert](const bool& on) {
                               if (!on && screen.alertIdentifier.get() == alert)
                                 screen.alertIdentifier.set(std::nullopt);
                             }),
      .message = std::nullopt};
  if (alert && alert->id == AlertType::error) {
    shown.message = alert->errorMessage.value_or("An unknown error occurred");
  } else if (alert && alert->session) {
    shown.title = "Delete Session";
    shown.message = "Are you sure you want to delete this session? This action cannot be undone.";
    const auto session = alert->session;
    shown.buttons = {Button(
                         "Cancel", [] {}, ButtonRole::cancel),
                     Button(
                         "Delete", [screen, session] { screen.deleteSession(session); },
                         ButtonRole::destructive)};
  }
  return shown;
}

}  // namespace

std::optional<std::pair<Date, Date>> ProfileInsightsContent::shownPeriod(
    InsightsViewMode mode, const ViewModels& models, std::optional<Date> selectedDay) {
  const Calendar calendar = Calendar::current();
  std::optional<std::pair<Date, Date>> period;
  // The span alone: the sessions' figures are the charts' to compute.
  if (mode == InsightsViewMode::week) {
    const auto [start, lastDay] =
        WeeklyInsightsUtil::weekBounds(models.weekly->selectedDate, calendar);
    period = {start, dayAfter(calendar, lastDay, 1)};
  } else if (mode == InsightsViewMode::month) {
    const auto month = MonthlyInsightsUtil::monthBounds(models.monthly->selectedDate, calendar);
    period = {month.start, dayAfter(calendar, month.lastDay, 1)};
  }
  if (selectedDay && mode != InsightsViewMode::allSessions) {
    const Date start = calendar.startOfDay(*selectedDay);
    const Date end = calendar.startOfDay(start, 1);
    // The day narrows the period's sessions to those that overlap it.
    if (period) period = {std::max(period->first, start), std::min(period->second, end)};
  }
  return period;
}

std::vector<BlockedProfileSession::Ptr> ProfileInsightsContent::shownSessions(
    const std::vector<BlockedProfileSession::Ptr>& allSessions,
    const platform::foundation::UUID& profileId, InsightsViewMode mode, const ViewModels& models,
    std::optional<Date> selectedDay) {
  const auto period = shownPeriod(mode, models, selectedDay);
  std::vector<BlockedProfileSession::Ptr> shown;
  for (const auto& session : allSessions) {
    const auto end = session->endTime();
    if (!belongsTo(*session, profileId) || !end) continue;
    if (period && !(session->startTime() < period->second && *end > period->first)) continue;
    shown.push_back(session);
  }
  return shown;
}

View ProfileInsightsContent::body(Context& ctx) const {
  // The three computations live as long as the screen.
  auto holder =
      ctx.state<std::shared_ptr<ViewModels>>("viewModels", std::make_shared<ViewModels>()).get();
  if (!holder->weekly) {
    holder->weekly =
        std::make_shared<WeeklyInsightsUtil>(std::vector<BlockedProfiles::Ptr>{profile});
    holder->monthly =
        std::make_shared<MonthlyInsightsUtil>(std::vector<BlockedProfiles::Ptr>{profile});
    holder->profileInsights = std::make_shared<ProfileInsightsUtil>(profile);
  }
  const ViewModels& models = *holder;
  ctx.observe(*models.weekly);
  ctx.observe(*models.monthly);

  const Screen screen = screenState(ctx, *this, models);
  const std::string profileName = ctx.state<std::string>("profileName", profile->name()).get();
  const auto initialMode =
      ctx.state<std::optional<InsightsViewMode>>("initialViewMode", initialViewMode).get();
  const auto initialDate =
      ctx.state<std::optional<Date>>("initialSelectedDate", initialSelectedDate).get();

  const InsightsViewMode mode = viewMode(screen.selectedFilter.get());
  const std::optional<Date> selectedDay = pickedDay(screen, mode);
  const SessionAlert alert = sessionAlert(screen);
  const auto weekSeed = models.weekly->selectedDate.get();
  const auto monthSeed = models.monthly->selectedDate.get();
  return sessionsList(screen, mode, selectedDay)
      .navigationTitle(profileName + " Insights")
      .toolbar({ToolbarItem("topBarTrailing", embed(filterMenu(screen, mode)))})
      .sheet<BlockedProfileSession::Ptr>(
          screen.selectedSession,
          [](const BlockedProfileSession::Ptr& s) { return embed(SessionDetailsView{s}); })
      .sheet(screen.showingWeekPicker,
             [weekSeed, screen] {
               return embed(InsightsWeekPickerView{weekSeed,
                                                   [screen](Date d) { screen.applyWeek(d); }})
                   .presentationDetents({Detent::medium(), Detent::large()});
             })
      .sheet(screen.showingMonthPicker,
             [monthSeed, screen] {
               return embed(InsightsMonthPickerView{monthSeed,
                                                    [screen](Date d) { screen.applyMonth(d); }})
                   .presentationDetents({Detent::medium(), Detent::large()});
             })
      .alert(alert.title, alert.shown, alert.buttons, alert.message)
      .alert("Delete All Sessions", screen.showDeleteAllConfirmation,
             {Button(
                  "Cancel", [] {}, ButtonRole::cancel),
              Button(
                  "Delete All", [screen] { screen.deleteAllSessions(); }, ButtonRole::destructive)},
             std::string("Are you sure you want to delete all completed sessions? This action "
                         "cannot be undone."))
      .task([screen, initialMode, initialDate](const std::function<bool()>& cancelled) {
        screen.applyInitialState(initialMode, initialDate, cancelled);
      });
}

}  // namespace murvi
