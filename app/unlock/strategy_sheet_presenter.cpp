#include "app/unlock/strategy_sheet_presenter.h"

#include "core/strategies/strategy_manager.h"

namespace murvi {

void StrategySheetPresenter::connect(StrategyManager& manager) {
  std::weak_ptr<StrategySheetPresenter*> self = self_;
  manager.onPresentCustomStrategyView = [self](StrategySheet view, Detents detents) {
    if (auto presenter = self.lock())
      (*presenter)->presentCustomStrategyView(std::move(view), std::move(detents));
  };
  manager.onDismissCustomStrategyView = [self] {
    if (auto presenter = self.lock()) (*presenter)->dismissCustomStrategyView();
  };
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
