#pragma once
// The interface side of the strategy sheets: holds the sheet the session controller last asked
// for, its detents and whether it is shown, for the sheet hosts (home screen, running-session
// screen) to bind. It decides nothing about sessions; the controller tells it what to show, and
// reads back what is shown, through the host `connect` hands it. The app owns one and hands it to
// its screens through the environment. Main thread only.

#include <memory>
#include <optional>
#include <set>

#include "core/model/strategy_catalogue.h"
#include "core/strategies/strategy_sheet.h"
#include "core/strategies/strategy_sheet_host.h"
#include "platform/foundation/observable.h"

namespace murvi {

class StrategyManager;

class StrategySheetPresenter : public platform::foundation::Observable, private StrategySheetHost {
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
  // a sheet it would have shown is dropped and none is shown, as with none connected.
  void connect(StrategyManager& manager);

  // The content and detents are in place before the sheet opens.
  void presentCustomStrategyView(StrategySheet view, Detents detents);
  void dismissCustomStrategyView();

 private:
  bool isSheetShown() const override { return showCustomStrategyView.get(); }
  std::optional<StrategySheet> shownSheet() const override { return customStrategyView.get(); }
  Detents sheetDetents() const override { return customStrategyViewPresentationDetents.get(); }
  void showSheet(StrategySheet sheet, Detents detents) override {
    presentCustomStrategyView(std::move(sheet), std::move(detents));
  }
  void removeSheet() override { dismissCustomStrategyView(); }

  // What the controller reaches this presenter through: it owns nothing and ends with the
  // presenter, so the controller's handle expires then.
  std::shared_ptr<StrategySheetHost> self_{static_cast<StrategySheetHost*>(this),
                                           [](StrategySheetHost*) {}};
};

}  // namespace murvi
