/*
 * Gathers the session controller's flags, times, error text and emergency count into groups of
 * text rows, followed by the identifiers of the strategies on offer. The body first registers the
 * manager and its emergency unblock object with the context, then reads from them, so a change in
 * either can redraw the card. It changes nothing itself.
 */
#include "app/diagnostics/strategy_manager_debug_card.h"

#include "app/diagnostics/debug_row.h"
#include "app/ui/duration_text.h"
#include "app/unlock/strategy_sheet_presenter.h"

namespace murvi {

using namespace platform::ui;

View StrategyManagerDebugCard::body(Context& ctx) const {
  const auto& m = *strategyManager;
  ctx.observe(m);
  const auto& sheets = ctx.environment<StrategySheetPresenter>();
  const auto& emergencyUnblocks = m.emergencyUnblocks();
  ctx.observe(emergencyUnblocks);
  // May be empty: the break row tests the session before asking it, so without a session it shows
  // the text for false.
  const auto session = m.activeSession.get();
  std::vector<View> strategies{
      Text("Available Strategies:").font(Font::caption()).foreground(Color::secondary())};
  // The position serves as the row's id, which keeps ids distinct even if two identifiers were
  // equal.
  int index = 0;
  for (const auto& strategy : StrategyManager::availableStrategies())
    strategies.push_back(Text("• " + strategy->getIdentifier())
                             .font(Font::caption())
                             .foreground(Color::primary())
                             .id(Json(index++)));
  return debugCard({
      {row("Is Blocking", debugText(m.isBlocking())),
       row("Is Pause Active", debugText(m.isPauseActive())),
       row("Is Break Active", debugText(m.isBreakActive())),
       row("Is Break Available", debugText(session && session->isBreakAvailable()))},
      {row("Elapsed Time", formatDurationHMS(m.elapsedTime)),
       row("Timer Active", debugText(m.timer->has_value()))},
      {row("Show Custom Strategy View", debugText(sheets.showCustomStrategyView.get())),
       row("Error Message", debugText(m.errorMessage.get()))},
      {row("Emergency Unblocks Remaining",
           std::to_string(emergencyUnblocks.emergencyUnblocksRemaining()))},
      {VStack(std::move(strategies), HorizontalAlignment::leading, 4)},
  });
}

}  // namespace murvi
