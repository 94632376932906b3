#include "app/unlock/strategy_sheet_presenter.h"

#include "core/strategies/strategy_manager.h"

namespace murvi {

StrategySheetPresenter& StrategySheetPresenter::shared() {
  static StrategySheetPresenter presenter;
  return presenter;
}

void StrategySheetPresenter::connect(StrategyManager& manager) {
  manager.onPresentCustomStrategyView = [this](StrategySheet view, Detents detents) {
    presentCustomStrategyView(std::move(view), std::move(detents));
  };
  manager.onDismissCustomStrategyView = [this] { dismissCustomStrategyView(); };
}

void StrategySheetPresenter::presentCustomStrategyView(StrategySheet view, Detents detents) {
  customStrategyView = std::move(view);
  customStrategyViewPresentationDetents = std::move(detents);
  showCustomStrategyView = true;
}

void StrategySheetPresenter::dismissCustomStrategyView() {
  showCustomStrategyView = false;
  customStrategyView = std::nullopt;
  customStrategyViewPresentationDetents =
      Detents{PresentationDetent::medium, PresentationDetent::large};
}

}  // namespace murvi
