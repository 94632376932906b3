/*
 * Embeds the home screen and watches the theme colour's name, updating the Live Activity when it
 * changes.
 */
#include "app/shell/murvi_window.h"

#include "app/shell/home_view.h"
#include "app/shell/live_activity_manager.h"
#include "app/ui/theme_manager.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

namespace ui = platform::ui;

ui::View MurviWindow::body(ui::Context& ctx) const {
  auto& theme = ctx.environment<ThemeManager>();
  auto& strategy = ctx.environment<StrategyManager>();
  auto& liveActivity = ctx.environment<LiveActivityManager>();
  return ui::embed(HomeView{context})
      .onChange<std::string>(
          theme.themeColorName(),
          [strategy = &strategy, liveActivity = &liveActivity](const auto&, const auto&) {
            // The session is looked up when the colour changes, not when the body is built; with
            // none active, nothing is updated.
            if (auto session = strategy->activeSession.get()) liveActivity->updateActivity(session);
          });
}

}  // namespace murvi
