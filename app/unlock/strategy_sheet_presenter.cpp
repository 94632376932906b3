/*
 * Publishes the current strategy sheet, its detents and its shown flag for the interface to bind,
 * and resets them on dismissal.
 */
#include "app/unlock/strategy_sheet_presenter.h"

#include "core/strategies/strategy_manager.h"

namespace murvi {

void StrategySheetPresenter::connect(StrategyManager& manager) {
  manager.connectStrategySheetHost(self_);
}

void StrategySheetPresenter::presentCustomStrategyView(StrategySheet view, Detents detents) {
  customStrategyView = std::move(view);
  customStrategyViewPresentationDetents = std::move(detents);
  showCustomStrategyView = true;
}

void StrategySheetPresenter::dismissCustomStrategyView() {
  // Lowered before the content is cleared, so the flag is not still true when the sheet becomes
  // empty.
  showCustomStrategyView = false;
  customStrategyView = std::nullopt;
  customStrategyViewPresentationDetents =
      Detents{PresentationDetent::medium, PresentationDetent::large};
}

}  // namespace murvi
