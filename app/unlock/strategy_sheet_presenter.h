#pragma once
// The interface side of the strategy sheets: holds the sheet the session controller last asked
// for, its detents and whether it is shown, for the sheet hosts (home screen, running-session
// screen) to bind. It decides nothing about sessions; the controller tells it what to show
// through the two callbacks `connect` sets. Main thread only.

#include <optional>
#include <set>

#include "core/model/strategy_catalogue.h"
#include "core/strategies/strategy_sheet.h"
#include "platform/foundation/observable.h"

namespace murvi {

class StrategyManager;

class StrategySheetPresenter : public platform::foundation::Observable {
 public:
  using Detents = std::set<PresentationDetent>;

  // The process's presenter, created on first use.
  static StrategySheetPresenter& shared();

  platform::foundation::Published<bool> showCustomStrategyView{this, false};
  platform::foundation::Published<std::optional<StrategySheet>> customStrategyView{this,
                                                                                   std::nullopt};
  platform::foundation::Published<Detents> customStrategyViewPresentationDetents{
      this, Detents{PresentationDetent::medium, PresentationDetent::large}};

  // From now on the controller's sheets come here; the presenter must outlive the controller's
  // use of them (both are the process's shared instances in the app).
  void connect(StrategyManager& manager);

  // The content and detents are in place before the sheet opens.
  void presentCustomStrategyView(StrategySheet view, Detents detents);
  void dismissCustomStrategyView();
};

}  // namespace murvi
