#include "app/home/home_presentations.h"

#include "app/home/alerts_manager.h"
#include "app/home/home_active_session_view.h"
#include "app/home/home_alerts_view.h"
#include "app/home/profile_screens.h"
#include "app/home/start_profile_picker_view.h"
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
                            .identifier("authorization-failure-ok")},
                       failure.message);
}

}  // namespace

View HomePresentations::apply(View content, Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto& alerts = ctx.environment<AlertsManager>();
  StrategyManager* manager = &strategy;
  auto* sheets = &ctx.environment<StrategySheetPresenter>();
  const auto state = presentation.get();
  auto disabledReason = alertDisabledReason;
  auto primaryAction = onAlertPrimaryAction;
  auto failure = authorizationFailure;

  // 1. The profile list.
  auto* model = context;
  content = content.sheet(field(presentation, &HomePresentationState::isProfileListPresent),
                          [model] { return ProfileScreens::profileList(model); });
  // 2. An alert's details, sized to their content.
  content = content.sheet<HomeAlert>(
      alerts.selectedAlert.binding(),
      [disabledReason, primaryAction, failure](const HomeAlert& alert) {
        return authorizationFailureAlert(
            HomeAlertDetailView{alert, disabledReason ? disabledReason(alert) : std::nullopt,
                                [primaryAction, alert] {
                                  if (primaryAction) primaryAction(alert);
                                }}
                .view()
                .presentationDetents({Detent::large()}),
            failure);
      });
  // 3. The introduction, which only granted access closes.
  auto intro = introScreen;
  // The introduction shows the authorization failure itself.
  content = content.fullScreenCover(showIntroScreen, [intro] {
    return (intro ? intro() : platform::ui::EmptyView()).interactiveDismissDisabled();
  });
  // 4. The running session.
  auto stop = onStopProfile;
  content = content.fullScreenCover(
      field(presentation, &HomePresentationState::showActiveProfileSessionView), [model, stop] {
        return HomeActiveSessionView{model, stop}.view();
      });
  // 5. A profile's insights.
  content = content.sheet<BlockedProfiles::Ptr>(
      profileItem(presentation, &HomePresentationState::profileToShowStats),
      [](const BlockedProfiles::Ptr& profile) {
        return ProfileScreens::insights(profile, std::nullopt, std::nullopt);
      });
  // 6. The editor of a profile.
  content = content.sheet<BlockedProfiles::Ptr>(
      profileItem(presentation, &HomePresentationState::profileToEdit),
      [model](const BlockedProfiles::Ptr& p) { return ProfileScreens::profileEditor(model, p); });
  // 7. A profile's insights at a period the activity card chose.
  content = content.sheet<DashboardInsightsContext>(
      field(presentation, &HomePresentationState::dashboardInsightsContext),
      [](const DashboardInsightsContext& c) {
        return ProfileScreens::insights(c.profile, c.viewMode, c.selectedDate);
      });
  // 8. A new profile in the editor. 9. The guided creation.
  content = content.sheet(field(presentation, &HomePresentationState::showNewProfileView),
                          [model] { return ProfileScreens::profileEditor(model, nullptr); });
  content =
      content.sheet(field(presentation, &HomePresentationState::showGuidedProfileCreationView),
                    [model] { return ProfileScreens::guidedCreation(model); });
  // 10. The start-profile picker.
  auto profiles = this->profiles;
  auto start = onStartProfile;
  const auto navigateTo = state.navigateToProfileId;
  content = content.sheet(field(presentation, &HomePresentationState::showStartProfilePicker),
                          [manager, profiles, start, navigateTo] {
                            auto session = manager->activeSession.get();
                            std::optional<platform::foundation::UUID> activeId;
                            if (session && session->blockedProfile())
                              activeId = session->blockedProfile()->id();
                            return StartProfilePickerView{profiles, manager->isBlocking(), activeId,
                                                          navigateTo,
                                                          [start](const BlockedProfiles::Ptr& p) {
                                                            if (start) start(p);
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
  content = content.sheet(showsStrategySheet, [sheets] {
    auto sheet = sheets->customStrategyView.get();
    return BlockingStrategyActionView{
        sheet ? std::optional<View>(strategySheetView(*sheet)) : std::nullopt,
        sheets->customStrategyViewPresentationDetents.get()}
        .view();
  });
  // 12. Support. 13. Settings.
  content = content.sheet(field(presentation, &HomePresentationState::showDonationView),
                          [] { return ProfileScreens::support(); });
  content = content.sheet(field(presentation, &HomePresentationState::showSettingsView),
                          [model] { return ProfileScreens::settings(model); });
  // 14. The home screen's error.
  auto dismissError = onDismissError;
  content =
      content.alert(state.alertTitle, field(presentation, &HomePresentationState::showingAlert),
                    {Button(
                         "OK",
                         [dismissError] {
                           if (dismissError) dismissError();
                         },
                         ButtonRole::cancel)
                         .identifier("home-alert-ok")},
                    state.alertMessage);
  // A failed authorization asked for from the home screen itself (the Screen Time alert's
  // action, whose sheet has closed) is shown where it happened, not when a sheet next opens.
  const bool failureHasItsPlace = alerts.selectedAlert.get().has_value() || showIntroScreen.get();
  Binding<bool> failureHere(
      [failure, failureHasItsPlace] { return !failureHasItsPlace && failure.isShown.get(); },
      [failure](const bool& on) {
        if (!on) failure.isShown.set(false);
      });
  return authorizationFailureAlert(content, {failureHere, failure.message});
}

}  // namespace murvi
