#include "app/unlock/strategy_sheet_presenter.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/strategies/strategy_manager.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

using Detents = StrategySheetPresenter::Detents;

StrategySheet scanner(const std::string& heading) {
  return StrategySheet{CodeScannerSheet{heading, "to start", std::nullopt, nullptr}};
}

std::string heading(const StrategySheetPresenter& presenter) {
  const auto& sheet = presenter.customStrategyView.get();
  if (!sheet) return "";
  const auto* code = std::get_if<CodeScannerSheet>(&*sheet);
  return code ? code->heading : "?";
}

// Each app (and each screen test) has a presenter of its own, while the session controller
// lives as long as the process: the controller's sheets go to whichever presenter connected
// last, and once that one is gone they are dropped instead of reaching a destroyed presenter.
TEST(StrategySheetPresenterTest, SheetsGoToThePresenterConnectedLastAndNowhereOnceItIsGone) {
  platform::foundation::ScopedDeviceDirectory device;
  StrategyManager manager;
  StrategySheetPresenter first;
  first.connect(manager);
  manager.presentCustomStrategyView(scanner("First"), Detents{PresentationDetent::large});
  EXPECT_EQ(heading(first), "First");
  EXPECT_TRUE(first.showCustomStrategyView.get());
  EXPECT_EQ(first.customStrategyViewPresentationDetents.get(), Detents{PresentationDetent::large});

  auto second = std::make_unique<StrategySheetPresenter>();
  second->connect(manager);
  manager.presentCustomStrategyView(scanner("Second"), Detents{PresentationDetent::medium});
  EXPECT_EQ(heading(*second), "Second");
  EXPECT_EQ(heading(first), "First") << "a presenter no longer connected keeps what it had";
  manager.dismissCustomStrategyView();
  EXPECT_FALSE(second->showCustomStrategyView.get());
  EXPECT_TRUE(first.showCustomStrategyView.get());

  second.reset();
  manager.presentCustomStrategyView(scanner("Third"), Detents{PresentationDetent::large});
  manager.dismissCustomStrategyView();
  EXPECT_EQ(heading(first), "First");
  EXPECT_TRUE(first.showCustomStrategyView.get());
  EXPECT_FALSE(manager.showCustomStrategyView()) << "with its presenter gone nothing is shown";
  EXPECT_FALSE(manager.customStrategyView());
}

// The controller answers for the sheet its presenter holds: shown, content and detents, from
// the moment it is presented until it is dismissed.
TEST(StrategySheetPresenterTest, TheControllerReadsBackTheSheetItsPresenterShows) {
  platform::foundation::ScopedDeviceDirectory device;
  StrategyManager manager;
  const Detents initial{PresentationDetent::medium, PresentationDetent::large};
  EXPECT_FALSE(manager.showCustomStrategyView());
  EXPECT_EQ(manager.customStrategyViewPresentationDetents(), initial);

  StrategySheetPresenter presenter;
  presenter.connect(manager);
  manager.presentCustomStrategyView(scanner("Scan"), Detents{PresentationDetent::large});
  EXPECT_TRUE(manager.showCustomStrategyView());
  auto shown = manager.customStrategyView();
  ASSERT_TRUE(shown);
  EXPECT_EQ(std::get<CodeScannerSheet>(*shown).heading, "Scan");
  EXPECT_EQ(manager.customStrategyViewPresentationDetents(), Detents{PresentationDetent::large});

  manager.dismissCustomStrategyView();
  EXPECT_FALSE(manager.showCustomStrategyView());
  EXPECT_FALSE(manager.customStrategyView());
  EXPECT_EQ(manager.customStrategyViewPresentationDetents(), initial);
}

}  // namespace
}  // namespace murvi
