/*
 * Opens a store for each test, clears the shared managers around it, and builds the runtime and
 * inspector only when the test calls show. The managers outlive the test, so a session left
 * running is stopped through this test's container, which must therefore be open whenever they are
 * reset.
 */
#include "tests/support/screen_fixture.h"

#include "app/home/alerts_manager.h"
#include "app/shell/quick_action_manager.h"
#include "app/ui/theme_manager.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/run_loop.h"
#include "tests/support/identifier_style.h"

namespace murvi {

void ScreenFixture::SetUp() {
  DeviceFixture::SetUp();
  container = openModelContainer();
  resetSharedManagers();
}

void ScreenFixture::TearDown() {
  // Null if the test never called show; after several calls, only the last screen is checked.
  if (runtime_) expectIdentifiersInStyle(*runtime_);
  resetSharedManagers();
  inspector_.reset();
  runtime_.reset();
  container.reset();
  DeviceFixture::TearDown();
}

void ScreenFixture::resetSharedManagers() {
  auto& strategy = StrategyManager::shared();
  if (container && strategy.isBlocking()) strategy.stopBlocking(context());
  // Drains queued main-loop work before the values below are cleared, so that work run here cannot
  // refill them afterwards.
  platform::foundation::RunLoop::main().runUntilIdle();
  strategy.errorMessage = std::nullopt;
  sheets.dismissCustomStrategyView();
  auto& alerts = AlertsManager::shared();
  alerts.selectedAlert = std::nullopt;
  alerts.alerts = std::vector<HomeAlert>{};
  QuickActionManager::shared().pendingProfileId = std::nullopt;
}

void ScreenFixture::expectIdentifiersInStyle(platform::ui::Runtime& runtime) {
  EXPECT_EQ(test::identifiersOutOfStyle(runtime.tree()), std::vector<std::string>{})
      << "accessibility identifiers are lowerCamelCase";
}

platform::ui::Inspector& ScreenFixture::show(
    platform::ui::View root, const std::function<void(platform::ui::Runtime&)>& setup) {
  // The old inspector was built over the old runtime, so it goes before that runtime is replaced.
  inspector_.reset();
  runtime_ = std::make_unique<platform::ui::Runtime>(std::move(root));
  runtime_->environmentObject(ThemeManager::shared());
  sheets.connect(StrategyManager::shared());
  runtime_->environmentObject(StrategyManager::shared());
  runtime_->environmentObject(sheets);
  runtime_->environmentObject(AlertsManager::shared());
  runtime_->environmentObject(QuickActionManager::shared());
  if (setup) setup(*runtime_);
  inspector_ = std::make_unique<platform::ui::Inspector>(*runtime_);
  inspector_->settle();
  return *inspector_;
}

}  // namespace murvi
