#pragma once
// A device with a store, a frozen clock in New York (English, US) and a session controller with
// its sheet presenter, for the debug cards, report and screen.

#include <memory>

#include "app/unlock/strategy_sheet_presenter.h"
#include "core/strategies/strategy_manager.h"
#include "platform/ui/inspector.h"
#include "tests/app/insights/insights_fixture.h"

namespace murvi::testing {

struct DiagnosticsFixture : InsightsFixture {
  StrategyManager manager;
  StrategySheetPresenter sheets;
  std::unique_ptr<platform::ui::Runtime> runtime;
  std::unique_ptr<platform::ui::Inspector> ui;

  void show(platform::ui::View root) {
    runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    sheets.connect(manager);
    runtime->environmentObject(manager);
    runtime->environmentObject(sheets);
    ui = std::make_unique<platform::ui::Inspector>(*runtime);
  }
};

}  // namespace murvi::testing
