#include "app/home/home_active_session_view.h"

#include "app/session/active_profile_session_view.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

using namespace platform::ui;

View HomeActiveSessionView::body(Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto session = strategy.activeSession.get();
  if (!session) return platform::ui::EmptyView();
  auto profile = session->blockedProfile();
  if (!profile) return platform::ui::EmptyView();
  StrategyManager* manager = &strategy;
  auto* model = context;
  auto stop = onStopProfile;
  return ActiveProfileSessionView{profile,
                                  strategy.elapsedTime.get(),
                                  strategy.sessionDisplayTime.get(),
                                  session->isBreakAvailable(),
                                  strategy.isBreakActive(),
                                  strategy.isPauseActive(),
                                  session->hasExpired(ctx.now()),
                                  [manager, model] {
                                    if (model) manager->toggleBreak(*model);
                                  },
                                  [stop, profile] {
                                    if (stop) stop(profile);
                                  },
                                  [manager, model] {
                                    if (model) manager->resetExpiredSession(*model);
                                  },
                                  model}
      .view();
}

}  // namespace murvi
