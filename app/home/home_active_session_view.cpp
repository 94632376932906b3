/*
 * Reads the active session from the StrategyManager, copies its present state into an
 * ActiveProfileSessionView and wires that view's buttons back to the manager or to the owner's
 * stop callback.
 */
#include "app/home/home_active_session_view.h"

#include "app/session/active_profile_session_view.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

using namespace platform::ui;

View HomeActiveSessionView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto session = strategy.activeSession.get();
  // Both the session and its profile may be absent; either case draws nothing, so the code below
  // can use them freely.
  if (!session) return platform::ui::EmptyView();
  auto profile = session->blockedProfile();
  if (!profile) return platform::ui::EmptyView();
  // The handlers keep plain pointers to the manager and the model context, so both must still
  // exist when a button is tapped.
  StrategyManager* manager = &strategy;
  auto* model = context;
  auto stop = onStopProfile;
  return ActiveProfileSessionView{.profile = profile,
                                  .elapsedTime = strategy.elapsedTime.get(),
                                  .displayTime = strategy.sessionDisplayTime.get(),
                                  .isBreakAvailable = session->isBreakAvailable(),
                                  .isBreakActive = strategy.isBreakActive(),
                                  .isPauseActive = strategy.isPauseActive(),
                                  .isCountdownExpired = session->hasExpired(ctx.now()),
                                  .onBreakTapped =
                                      [manager, model] {
                                        // Without a model context the tap does nothing.
                                        if (model) manager->toggleBreak(*model);
                                      },
                                  .onStopTapped =
                                      [stop, profile] {
                                        // Stops the profile captured at drawing time, even if the
                                        // active session has changed since.
                                        if (stop) stop(profile);
                                      },
                                  .onExpiredCountdownReset =
                                      [manager, model] {
                                        if (model) manager->resetExpiredSession(*model);
                                      },
                                  .context = model}
      .view();
}

}  // namespace murvi
