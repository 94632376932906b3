#pragma once
// The interface side of the strategy sheets: holds the sheet the session controller last asked
// for, its detents and whether it is shown, for the sheet hosts (home screen, running-session
// screen) to bind. It decides nothing about sessions; the controller tells it what to show
// through the two callbacks `connect` sets. The app owns one and hands it to its screens through
// the environment. Main thread only.

#include <memory>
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

  StrategySheetPresenter() = default;
  StrategySheetPresenter(const StrategySheetPresenter&) = delete;
  StrategySheetPresenter& operator=(const StrategySheetPresenter&) = delete;

  platform::foundation::Published<bool> showCustomStrategyView{this, false};
  platform::foundation::Published<std::optional<StrategySheet>> customStrategyView{this,
                                                                                   std::nullopt};
  platform::foundation::Published<Detents> customStrategyViewPresentationDetents{
      this, Detents{PresentationDetent::medium, PresentationDetent::large}};

  // From now on the controller's sheets come here. The controller usually outlives its
  // presenter (one controller per process, one presenter per app): once the presenter is gone,
  // a sheet it would have shown is dropped, as with none connected.
  void connect(StrategyManager& manager);

  // The content and detents are in place before the sheet opens.
  void presentCustomStrategyView(StrategySheet view, Detents detents);
  void dismissCustomStrategyView();

 private:
  // What the controller's callbacks reach this presenter through; it ends with the presenter.
  std::shared_ptr<StrategySheetPresenter*> self_ = std::make_shared<StrategySheetPresenter*>(this);
};

}  // namespace murvi
