#include "app/home/home_presentations.h"

#include "app/home/alerts_manager.h"
#include "app/home/home_active_session_view.h"
#include "app/home/home_alerts_view.h"
#include "app/home/profile_screens.h"
#include "app/home/start_profile_picker_view.h"
#include "app/ui/content_sized_sheet.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "app/unlock/strategy_start_settings_view.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

template <class M>
Binding<M> field(const Binding<HomePresentationState>& state, M HomePresentationState::*member) {
  return state.map<M>([member](const HomePresentationState& s) { return s.*member; },
                      [member](HomePresentationState s, const M& value) {
                        s.*member = value;
                        return s;
                      });
}

// A sheet for a profile item, keyed by the profile's identity.
Binding<std::optional<BlockedProfiles::Ptr>> profileItem(
    const Binding<HomePresentationState>& state,
    BlockedProfiles::Ptr HomePresentationState::*member) {
  return state.map<std::optional<BlockedProfiles::Ptr>>(
      [member](const HomePresentationState& s) {
        return s.*member ? std::optional<BlockedProfiles::Ptr>(s.*member) : std::nullopt;
      },
      [member](HomePresentationState s, const std::optional<BlockedProfiles::Ptr>& value) {
        s.*member = value.value_or(nullptr);
        return s;
      });
}

View authorizationFailureAlert(View content,
                               const HomePresentations::AuthorizationFailure& failure) {
  return content.alert("Screen Time Authorization Failed", failure.isShown,
                       {Button(
                            "OK", [] {}, ButtonRole::cancel)
                            .identifier("authorizationFailureOk")},
                       failure.message);
}

}  // namespace

namespace {

// An alert's details, the introduction and the running session.
View withAlertAndSessionScreens(View content, const HomePresentations& p, AlertsManager& alerts) {
  auto* model = p.context;
  auto disabledReason = p.alertDisabledReason;
  auto primaryAction = p.onAlertPrimaryAction;
  auto failure = p.authorizationFailure;
  // 2. An alert's details, sized to their content.
  content = content.sheet<HomeAlert>(
      alerts.selectedAlert.binding(),
      [disabledReason, primaryAction, failure](const HomeAlert& alert) {
        return authorizationFailureAlert(
            contentSizedSheet(
                HomeAlertDetailView{alert, disabledReason ? disabledReason(alert) : std::nullopt,
                                    [primaryAction, alert] {
                                      if (primaryAction) primaryAction(alert);
                                    }}
                    .view(),
                {Detent::large()}),
            failure);
      });
  // 3. The introduction, which only granted access closes.
  auto intro = p.introScreen;
  // The introduction shows the authorization failure itself.
  content = content.fullScreenCover(p.showIntroScreen, [intro] {
    return (intro ? intro() : platform::ui::EmptyView()).interactiveDismissDisabled();
  });
  // 4. The running session.
  auto stop = p.onStopProfile;
  return content.fullScreenCover(
      field(p.presentation, &HomePresentationState::showActiveProfileSessionView), [model, stop] {
        return HomeActiveSessionView{model, stop}.view();
      });
}

// A profile's insights and editor, and the two ways to create one.
View withProfileSheets(View content, const HomePresentations& p) {
  auto* model = p.context;
  // 5. A profile's insights.
  content = content.sheet<BlockedProfiles::Ptr>(
      profileItem(p.presentation, &HomePresentationState::profileToShowStats),
      [](const BlockedProfiles::Ptr& profile) {
        return ProfileScreens::insights(profile, std::nullopt, std::nullopt);
      });
  // 6. The editor of a profile.
  content = content.sheet<BlockedProfiles::Ptr>(
      profileItem(p.presentation, &HomePresentationState::profileToEdit),
      [model](const BlockedProfiles::Ptr& profile) {
        return ProfileScreens::profileEditor(model, profile);
      });
  // 7. A profile's insights at a period the activity card chose.
  content = content.sheet<DashboardInsightsContext>(
      field(p.presentation, &HomePresentationState::dashboardInsightsContext),
      [](const DashboardInsightsContext& c) {
        return ProfileScreens::insights(c.profile, c.viewMode, c.selectedDate);
      });
  // 8. A new profile in the editor. 9. The guided creation.
  content = content.sheet(field(p.presentation, &HomePresentationState::showNewProfileView),
                          [model] { return ProfileScreens::profileEditor(model, nullptr); });
  return content.sheet(field(p.presentation, &HomePresentationState::showGuidedProfileCreationView),
                       [model] { return ProfileScreens::guidedCreation(model); });
}

// The start-profile picker and the sheet a strategy shows to start or stop.
View withStartSheets(View content, const HomePresentations& p, StrategyManager* manager,
                     StrategySheetPresenter* sheets) {
  const auto state = p.presentation.get();
  // 10. The start-profile picker.
  auto profiles = p.profiles;
  auto start = p.onStartProfile;
  const auto navigateTo = state.navigateToProfileId;
  content = content.sheet(field(p.presentation, &HomePresentationState::showStartProfilePicker),
                          [manager, profiles, start, navigateTo] {
                            auto session = manager->activeSession.get();
                            std::optional<platform::foundation::UUID> activeId;
                            if (session && session->blockedProfile())
                              activeId = session->blockedProfile()->id();
                            return StartProfilePickerView{
                                profiles, manager->isBlocking(), activeId, navigateTo,
                                [start](const BlockedProfiles::Ptr& profile) {
                                  if (start) start(profile);
                                }}
                                .view()
                                .presentationDetents({Detent::medium(), Detent::large()});
                          });
  // 11. A strategy's own sheet (scanner, durations), unless the running-session screen is up:
  // that screen presents it itself.
  Binding<bool> showsStrategySheet(
      [sheets, state] {
        return sheets->showCustomStrategyView.get() && !state.showActiveProfileSessionView;
      },
      [sheets](const bool& on) {
        if (!on) sheets->showCustomStrategyView = false;
      });
  return content.sheet(showsStrategySheet, [sheets] {
    auto sheet = sheets->customStrategyView.get();
    return BlockingStrategyActionView{
        sheet ? std::optional<View>(strategySheetView(*sheet)) : std::nullopt,
        sheets->customStrategyViewPresentationDetents.get()}
        .view();
  });
}

// The home screen's error, and an authorization failure that has no sheet to show it.
View withHomeAlerts(View content, const HomePresentations& p, AlertsManager& alerts) {
  const auto state = p.presentation.get();
  // 14. The home screen's error.
  auto dismissError = p.onDismissError;
  content =
      content.alert(state.alertTitle, field(p.presentation, &HomePresentationState::showingAlert),
                    {Button(
                         "OK",
                         [dismissError] {
                           if (dismissError) dismissError();
                         },
                         ButtonRole::cancel)
                         .identifier("homeAlertOk")},
                    state.alertMessage);
  // A failed authorization asked for from the home screen itself (the Screen Time alert's
  // action, whose sheet has closed) is shown where it happened, not when a sheet next opens.
  auto failure = p.authorizationFailure;
  const bool failureHasItsPlace = alerts.selectedAlert.get().has_value() || p.showIntroScreen.get();
  Binding<bool> failureHere(
      [failure, failureHasItsPlace] { return !failureHasItsPlace && failure.isShown.get(); },
      [failure](const bool& on) {
        if (!on) failure.isShown.set(false);
      });
  return authorizationFailureAlert(content, {failureHere, failure.message});
}

}  // namespace

View HomePresentations::apply(View content, Context& ctx) const {
  auto& alerts = ctx.environment<AlertsManager>();
  auto* model = context;

  // 1. The profile list.
  content = content.sheet(field(presentation, &HomePresentationState::isProfileListPresent),
                          [model] { return ProfileScreens::profileList(model); });
  content = withAlertAndSessionScreens(content, *this, alerts);
  content = withProfileSheets(content, *this);
  content = withStartSheets(content, *this, &ctx.environment<StrategyManager>(),
                            &ctx.environment<StrategySheetPresenter>());
  // 12. Support. 13. Settings.
  content = content.sheet(field(presentation, &HomePresentationState::showDonationView),
                          [] { return ProfileScreens::support(); });
  content = content.sheet(field(presentation, &HomePresentationState::showSettingsView),
                          [model] { return ProfileScreens::settings(model); });
  return withHomeAlerts(content, *this, alerts);
}

}  // namespace murvi
